#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QUrl>

#include <functional>

class QWebEngineContextMenuRequest;
class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace zv {

// What was under the pointer when the user asked for the page's menu, and what
// the page allows there.
struct ContextInfo {
    bool canGoBack = false;
    bool canGoForward = false;
    QString selectedText;
    bool isEditable = false;
    bool canCopy = false;
    bool canCut = false;
    bool canPaste = false;
    bool canSelectAll = false;
    QUrl linkUrl;
    bool isImage = false;
    QUrl imageUrl;

    static ContextInfo from(const QWebEngineContextMenuRequest& request, QWebEnginePage& page);
};

// One entry of the page's menu; a separator has no action.
struct ContextEntry {
    enum Action {
        Separator,
        Back,
        Forward,
        Reload,
        Copy,
        Cut,
        Paste,
        SelectAll,
        OpenLinkInNewTab,
        CopyLinkAddress,
        CopyImage,
        CopyImageAddress
    };
    Action action = Separator;
    QString label;
    bool enabled = true;

    friend bool operator==(const ContextEntry&, const ContextEntry&) = default;
};

// The app's own menu for a page, in Uzbek, offering only what works: never saving
// the page, its source or the inspector, nothing that would end in a refused
// navigation or a download. A link outside the platform can only be copied.
QList<ContextEntry> pageContextMenu(const ContextInfo& info);

// Pops that menu up at `position` in `view`, for what the user last asked
// about; "Open in a new tab" goes to `openInNewTab`.
void showPageContextMenu(QWebEngineView& view, QWebEnginePage& page, const QPoint& position,
                         QWidget* parent, const std::function<void(const QUrl&)>& openInNewTab);

} // namespace zv
