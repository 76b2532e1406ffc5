#include "views/web/print_job.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace zv {

namespace {

bool systemDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

PrintJob::Dialog& dialog()
{
    static PrintJob::Dialog ask = systemDialog;
    return ask;
}

QPointer<PrintJob>& running()
{
    static QPointer<PrintJob> job;
    return job;
}

// At most one: a job waits for it before the engine gets a printer.
QPointer<PrintJob>& stuck()
{
    static QPointer<PrintJob> job;
    return job;
}

} // namespace

void PrintJob::setDialog(Dialog ask)
{
    dialog() = ask ? std::move(ask) : Dialog(systemDialog);
}

PrintJob* PrintJob::current()
{
    return running();
}

PrintJob* PrintJob::holding(const QWebEngineView* view)
{
    for (PrintJob* job : {running().data(), stuck().data()})
        if (job && job->printsOn(view))
            return job;
    return nullptr;
}

PrintJob::PrintJob(QWebEngineView& view, const TimerSource& timers, Report report)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_view(&view)
    , m_report(std::move(report))
    , m_timers(timers)
{
    running() = this;
    // The pages must go before the engine's profile does, and no printer may
    // be freed under the engine: the job ends before the app's objects go.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { giveUp(Teardown::Now); });
}

PrintJob::~PrintJob()
{
    if (running() == this)
        running() = nullptr;
    if (stuck() == this)
        stuck() = nullptr;
}

PrintJob* PrintJob::start(QWebEngineView& view, QWidget* dialogParent, const TimerSource& timers,
                          Report report)
{
    if (current())
        return nullptr;
    auto* job = new PrintJob(view, timers, std::move(report));
    const QPointer<PrintJob> self(job);
    job->m_asking = true;
    const bool go = dialog()(*job->m_printer, dialogParent);
    if (!self)
        return nullptr;
    job->m_asking = false;
    // Its tab may have let go of the view meanwhile: nothing to print it on.
    if (!go || !job->m_view || job->m_kept || job->m_viewLetGo) {
        // Called from the page itself, which must not go under its own feet.
        if (job->m_kept && job->m_view)
            job->m_view->deleteLater();
        job->end();
        return nullptr;
    }
    // The engine may never finish a print whose page moved on or lost its
    // renderer.
    if (QWebEnginePage* page = job->m_view->page()) {
        connect(page, &QWebEnginePage::loadStarted, job, [job] { job->giveUp(Teardown::Later); });
        // Without its renderer, the page's print never reaches the printer.
        connect(page, &QWebEnginePage::renderProcessTerminated, job,
                [job] { job->giveUp(Teardown::Later, false); });
    }
    job->startGivingUp();
    if (PrintJob* before = stuck()) {
        // Out of the engine's own signal.
        connect(before, &PrintJob::released, job, &PrintJob::print, Qt::QueuedConnection);
        return job;
    }
    job->print();
    return job;
}

void PrintJob::print()
{
    if (m_ended)
        return;
    // Its tab let go of the view while the job waited: nothing to print on.
    if (!m_view || m_kept || m_viewLetGo) {
        if (m_kept && m_view)
            m_view->deleteLater();
        end();
        return;
    }
    // Only now: a finish before is another print's.
    connect(m_view, &QWebEngineView::printFinished, this, &PrintJob::finish);
    m_printing = true;
    m_view->print(m_printer.get());
}

bool PrintJob::printsOn(const QWebEngineView* view) const
{
    return view && m_view == view;
}

void PrintJob::keep(QWebEngineView* view)
{
    if (!printsOn(view) || m_kept)
        return;
    // A job waiting for a stuck one has not printed on it: the stuck one keeps it.
    if (PrintJob* before = stuck(); before && before != this && before->printsOn(view)) {
        m_viewLetGo = true;
        before->keep(view);
        return;
    }
    m_kept = true;
    if (QWebEnginePage* page = view->page())
        page->setAudioMuted(true);
    view->hide();
    view->setParent(nullptr);
}

void PrintJob::startGivingUp()
{
    if (m_giveUp)
        return;
    m_giveUp = m_timers.start(giveUpAfter, [this] { giveUp(Teardown::Later); });
}

void PrintJob::finish(bool ok)
{
    if (m_ended)
        return;
    // The engine is done with the printer and the view; the view goes once its
    // signal has returned.
    m_printing = false;
    if (m_kept && m_view)
        m_view->deleteLater();
    if (std::exchange(m_stuck, false)) {
        end();
        emit released();
        return;
    }
    tellAndEnd(ok);
}

void PrintJob::giveUp(Teardown teardown, bool engineMayFinish)
{
    // The dialog's own loop is still running on the printer: start() ends the
    // job once it returns.
    if (m_ended || m_asking)
        return;
    if (m_printing && engineMayFinish && teardown == Teardown::Later && !m_stuck && m_view)
        return stayStuck();
    if (m_stuck && teardown == Teardown::Later)
        return;
    // The engine may still paint on the printer: it stays, unfreed, for as long
    // as the process does.
    if (m_printing)
        (void)m_printer.release();
    m_printing = false;
    m_stuck = false;
    // At quit the kept view goes now, before the profile its page uses; else
    // later, as this may be its page's own signal.
    if (m_kept && m_view) {
        if (teardown == Teardown::Now)
            delete m_view.data();
        else
            m_view->deleteLater();
    }
    tellAndEnd(false);
}

void PrintJob::stayStuck()
{
    m_stuck = true;
    m_giveUp.reset();
    if (running() == this)
        running() = nullptr;
    stuck() = this;
    // Only the engine's finish, or the quit, ends it now.
    if (QWebEnginePage* page = m_view->page())
        page->disconnect(this);
    const Report report = std::exchange(m_report, {});
    if (report)
        report(false);
}

void PrintJob::tellAndEnd(bool ok)
{
    const Report report = std::exchange(m_report, {});
    end();
    if (report)
        report(ok);
}

void PrintJob::end()
{
    m_ended = true;
    if (running() == this)
        running() = nullptr;
    if (stuck() == this)
        stuck() = nullptr;
    if (m_view) {
        m_view->disconnect(this);
        if (QWebEnginePage* page = m_view->page())
            page->disconnect(this);
    }
    // The give-up timer goes with the job: this may be its own call.
    deleteLater();
}

} // namespace zv
