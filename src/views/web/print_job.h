#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class QPrinter;
class QTimer;
class QWebEngineView;
class QWidget;

namespace zv {

// One print of a page. The system's print dialog asks where; the engine then
// renders the page onto the printer on a thread of its own, and needs the
// printer, and the view whose page prints, until its finish. So the job owns its
// printer until its own finish, and takes the view over when its tab lets go of
// it (the tab closed, or given a fresh page): hidden, muted, out of the window,
// and given up after giveUpAfter if the finish never comes. A printer the engine
// may still paint on is never freed. One job runs at a time in the app.
class PrintJob final : public QObject {
    Q_OBJECT
public:
    // Asks where to print: fills in the printer and gives true to go on. The
    // system's print dialog by default; tests stand in for it.
    using Dialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setDialog(Dialog dialog);
    static constexpr std::chrono::minutes giveUpAfter{2};

    // Asks where to print `view`'s page, and prints it. None when a job runs
    // already, or nothing was printed (the dialog cancelled, the view let go of
    // meanwhile).
    static PrintJob* start(QWebEngineView& view, QWidget* dialogParent);
    // The job under way, if any.
    static PrintJob* current();

    ~PrintJob() override;

    bool printsOn(const QWebEngineView* view) const;
    // The view's tab lets go of it: the job keeps it until the print has ended.
    void keep(QWebEngineView* view);

signals:
    // Once, with how it went; the job goes right after.
    void finished(bool ok);

private:
    explicit PrintJob(QWebEngineView& view);
    void finish(bool ok);
    // Ends the job without waiting for its finish (the app quits, or the finish
    // never came).
    void giveUp();
    void startGivingUp();
    void end();

    std::unique_ptr<QPrinter> m_printer;
    QPointer<QWebEngineView> m_view;
    bool m_kept = false;     // the view is the job's now
    bool m_asking = false;   // the print dialog is open on the printer
    bool m_printing = false; // the engine has the printer
    QTimer* m_giveUp = nullptr;
};

} // namespace zv
