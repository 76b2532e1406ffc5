/*
 * Builds and shows the context menu of a web page in three steps. ContextInfo::from() copies what
 * matters out of the engine's request, pageContextMenu() turns that copy into an ordered list of
 * entries without touching a widget or the page, and showPageContextMenu() makes the menu and
 * wires its entries to their actions. The user chooses after the last step has returned, so the
 * handlers work from copies and a guarded page pointer.
 */
#include "views/web/page_context_menu.h"

#include "utils/navigation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace zv {

// Copies plain values, so that the menu does not depend on the request afterwards. The media
// address is kept for images only; for a video imageUrl stays empty.
ContextInfo ContextInfo::from(const QWebEngineContextMenuRequest& request, QWebEnginePage& page)
{
    using Flag = QWebEngineContextMenuRequest::EditFlag;
    const auto flags = request.editFlags();
    ContextInfo info;
    info.canGoBack = page.history()->canGoBack();
    info.canGoForward = page.history()->canGoForward();
    info.selectedText = request.selectedText();
    info.isEditable = request.isContentEditable();
    info.canCopy = flags.testFlag(Flag::CanCopy);
    info.canCut = flags.testFlag(Flag::CanCut);
    info.canPaste = flags.testFlag(Flag::CanPaste);
    info.canSelectAll = flags.testFlag(Flag::CanSelectAll);
    info.linkUrl = request.linkUrl();
    info.isImage = request.mediaType() == QWebEngineContextMenuRequest::MediaTypeImage;
    info.imageUrl = info.isImage ? request.mediaUrl() : QUrl();
    return info;
}

// Back, Forward and Reload come first, disabled rather than dropped when they cannot act; the
// text, link and image groups appear only where they apply. A link with an allowed address and no
// selection gives six entries: these three, a separator, open in a new tab, copy the address.
QList<ContextEntry> pageContextMenu(const ContextInfo& info)
{
    QList<ContextEntry> entries{
        {ContextEntry::Back, QStringLiteral("Orqaga"), info.canGoBack},
        {ContextEntry::Forward, QStringLiteral("Oldinga"), info.canGoForward},
        {ContextEntry::Reload, QStringLiteral("Qayta yuklash"), true},
    };
    // The separator comes with the group it precedes, so an empty group adds nothing, no two
    // separators meet and none ends the list.
    const auto group = [&entries](const QList<ContextEntry>& more) {
        if (more.isEmpty())
            return;
        entries.append({ContextEntry::Separator, {}, true});
        entries.append(more);
    };

    QList<ContextEntry> text;
    // An editable field wins over a selection: selected words in a text box give the four editing
    // entries, not the two for reading.
    if (info.isEditable) {
        text = {
            {ContextEntry::Cut, QStringLiteral("Kesib olish"), info.canCut},
            {ContextEntry::Copy, QStringLiteral("Nusxa olish"), info.canCopy},
            {ContextEntry::Paste, QStringLiteral("Qo'yish"), info.canPaste},
            {ContextEntry::SelectAll, QStringLiteral("Hammasini belgilash"), info.canSelectAll}};
    } else if (!info.selectedText.isEmpty()) {
        text = {
            {ContextEntry::Copy, QStringLiteral("Nusxa olish"), info.canCopy},
            {ContextEntry::SelectAll, QStringLiteral("Hammasini belgilash"), info.canSelectAll}};
    }
    group(text);

    QList<ContextEntry> link;
    if (info.linkUrl.isValid() && !info.linkUrl.isEmpty()) {
        // Opening is offered only for an address that isAllowedDomain() accepts, tested in its
        // fully encoded form; copying the address does not depend on that test.
        if (isAllowedDomain(info.linkUrl.toString(QUrl::FullyEncoded)))
            link.append({ContextEntry::OpenLinkInNewTab,
                         QStringLiteral("Havolani yangi tabda ochish"), true});
        link.append(
            {ContextEntry::CopyLinkAddress, QStringLiteral("Havola manzilini nusxalash"), true});
    }
    group(link);

    if (info.isImage)
        group({{ContextEntry::CopyImage, QStringLiteral("Rasmni nusxalash"), true},
               {ContextEntry::CopyImageAddress, QStringLiteral("Rasm manzilini nusxalash"), true}});
    return entries;
}

// The handlers keep a copy of openInNewTab and call it after this function has returned, so
// whatever it refers to must outlive the menu. The position is in the view's coordinates. Nothing
// is shown when the view has no request.
void showPageContextMenu(QWebEngineView& view, QWebEnginePage& page, const QPoint& position,
                         QWidget* parent, const std::function<void(const QUrl&)>& openInNewTab)
{
    const QWebEngineContextMenuRequest* request = view.lastContextMenuRequest();
    if (!request)
        return;
    const ContextInfo info = ContextInfo::from(*request, page);
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pageContextMenu"));
    // A closed menu deletes itself, and its actions and their connections go with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The page may be destroyed while the menu is open. The pointer then turns null and a chosen
    // entry does nothing, even one that only copies an address.
    QPointer<QWebEnginePage> target(&page);
    for (const ContextEntry& entry : pageContextMenu(info)) {
        if (entry.action == ContextEntry::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.label);
        action->setEnabled(entry.enabled);
        // The kind of entry travels with the action, so an action can be told apart without its
        // label.
        action->setData(int(entry.action));
        QObject::connect(
            action, &QAction::triggered, menu, [target, info, openInNewTab, which = entry.action] {
                if (!target)
                    return;
                switch (which) {
                case ContextEntry::Back:
                    return target->triggerAction(QWebEnginePage::Back);
                case ContextEntry::Forward:
                    return target->triggerAction(QWebEnginePage::Forward);
                case ContextEntry::Reload:
                    return target->triggerAction(QWebEnginePage::Reload);
                case ContextEntry::Copy:
                    return target->triggerAction(QWebEnginePage::Copy);
                case ContextEntry::Cut:
                    return target->triggerAction(QWebEnginePage::Cut);
                case ContextEntry::Paste:
                    return target->triggerAction(QWebEnginePage::Paste);
                case ContextEntry::SelectAll:
                    return target->triggerAction(QWebEnginePage::SelectAll);
                case ContextEntry::OpenLinkInNewTab:
                    return openInNewTab(info.linkUrl);
                case ContextEntry::CopyLinkAddress:
                    return QGuiApplication::clipboard()->setText(info.linkUrl.toString());
                case ContextEntry::CopyImage:
                    return target->triggerAction(QWebEnginePage::CopyImageToClipboard);
                case ContextEntry::CopyImageAddress:
                    return QGuiApplication::clipboard()->setText(info.imageUrl.toString());
                // Not reached, as separators are added above without a handler.
                case ContextEntry::Separator:
                    return;
                }
            });
    }
    // Unlike exec(), popup() returns at once and leaves the menu open, which is why it is
    // allocated on the heap.
    menu->popup(view.mapToGlobal(position));
}

} // namespace zv
