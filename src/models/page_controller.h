#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

namespace zv {

// What the header's controls may ask of a tab's embedded web view. A handle to a
// discarded view is a null QPointer, which callers treat as no view at all.
class PageController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void canGoBack(std::function<void(bool)> answer) = 0;
    virtual void canGoForward(std::function<void(bool)> answer) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    // Reloads the page from the server, past the HTTP cache; nothing else is cleared.
    virtual void reloadBypassingCache() = 0;
    // Reloads and calls `ended` once that load has ended, however it ended.
    virtual void reloadAndWait(std::function<void()> ended) = 0;
    virtual void load(const QUrl& url) = 0;
    // Lets the page have its say (a leave-page question) and calls `close` if it
    // agrees; a page that says stay never calls it.
    virtual void requestClose(std::function<void()> close) = 0;
    // The system's print dialog for the page.
    virtual void print() = 0;
    // Takes the page out of full screen, if it shows anything so.
    virtual void exitFullScreen() = 0;
    // The page's back and forward list as the engine streams it (with each
    // entry's scroll position and form state), for reopening the tab later; a
    // page not made yet gives what it will start from.
    virtual QByteArray history() const = 0;
};

} // namespace zv
