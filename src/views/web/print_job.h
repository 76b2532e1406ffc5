#pragma once

#include "utils/timer.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class QPrinter;
class QWebEngineView;
class QWidget;

namespace zv {

// One print of a page. The system's print dialog asks where; the engine then
// renders the page onto the printer on a thread of its own, and needs the
// printer, and the view whose page prints, until its finish. So the job owns its
// printer until its own finish, and takes the view over when its tab lets go of
// it (the tab closed, or given a fresh page): hidden, muted, out of the window.
// The finish may never come (the page navigates meanwhile, its renderer ends):
// then the job gives up, at once on those, and giveUpAfter after the engine got
// the printer in any case. A printer the engine may still paint on is never
// freed. One job runs at a time in the app.
//
// The engine may still finish a print given up on (a page that navigated is
// printed late), and until it does Qt refuses any other print of that page. So a
// job given up on while the engine has its printer stays, stuck, until that
// finish (or the quit): it then frees its printer, and the view if it kept it.
// The next job waits for it before it hands its own printer over: two engine
// prints never run at once (the engine's PDF rasterizer keeps its library state
// unguarded across its print threads).
class PrintJob final : public QObject {
    Q_OBJECT
public:
    // Asks where to print: fills in the printer and gives true to go on. The
    // system's print dialog by default; tests stand in for it.
    using Dialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setDialog(Dialog dialog);
    static constexpr std::chrono::minutes giveUpAfter{2};

    // How a print went, told once; a print that never started tells nothing.
    using Report = std::function<void(bool ok)>;

    // Asks where to print `view`'s page, and prints it; `timers` time the
    // give-up. None when a job runs already, or nothing was printed (the dialog
    // cancelled, the view let go of meanwhile). `report` hears the end however
    // soon it comes.
    static PrintJob* start(QWebEngineView& view, QWidget* dialogParent, const TimerSource& timers,
                           Report report = {});
    // The job under way, if any.
    static PrintJob* current();
    // The job, under way or given up on, whose print the engine may still run on
    // `view`, if any.
    static PrintJob* holding(const QWebEngineView* view);

    ~PrintJob() override;

    bool printsOn(const QWebEngineView* view) const;
    // The view's tab lets go of it: the job keeps it until the print has ended.
    void keep(QWebEngineView* view);

signals:
    // The engine has finished the print of a job given up on.
    void released();

private:
    PrintJob(QWebEngineView& view, const TimerSource& timers, Report report);
    // Hands the printer to the engine.
    void print();
    // Given up on while the engine has the printer: waits for its finish.
    void stayStuck();
    enum class Teardown { Now, Later };
    void finish(bool ok);
    // Ends the job without waiting for its finish (the app quits, or the finish
    // will not come), as a failed print. While the engine may still finish, a
    // job given up on later stays stuck until it does.
    void giveUp(Teardown teardown, bool engineMayFinish = true);
    void startGivingUp();
    void tellAndEnd(bool ok);
    void end();

    std::unique_ptr<QPrinter> m_printer;
    QPointer<QWebEngineView> m_view;
    bool m_kept = false;     // the view is the job's now
    bool m_asking = false;   // the print dialog is open on the printer
    bool m_printing = false; // the engine has the printer
    bool m_ended = false;
    bool m_stuck = false;     // given up on, the engine still has the printer
    bool m_viewLetGo = false; // its tab let go of the view for a stuck job to keep
    Report m_report;
    const TimerSource& m_timers;
    std::unique_ptr<OneShotTimer> m_giveUp;
};

} // namespace zv
