#include "views/web/print_job.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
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

} // namespace

void PrintJob::setDialog(Dialog ask)
{
    dialog() = ask ? std::move(ask) : Dialog(systemDialog);
}

PrintJob* PrintJob::current()
{
    return running();
}

PrintJob::PrintJob(QWebEngineView& view)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_view(&view)
{
    running() = this;
    // The pages must go before the engine's profile does, and no printer may
    // be freed under the engine: the job ends before the app's objects go.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PrintJob::giveUp);
}

PrintJob::~PrintJob()
{
    if (running() == this)
        running() = nullptr;
}

PrintJob* PrintJob::start(QWebEngineView& view, QWidget* dialogParent)
{
    if (current())
        return nullptr;
    auto* job = new PrintJob(view);
    const QPointer<PrintJob> self(job);
    job->m_asking = true;
    const bool go = dialog()(*job->m_printer, dialogParent);
    if (!self)
        return nullptr;
    job->m_asking = false;
    // Its tab may have let go of the view meanwhile: nothing to print it on.
    if (!go || !job->m_view || job->m_kept) {
        // Called from the page itself, which must not go under its own feet.
        if (job->m_kept && job->m_view)
            job->m_view->deleteLater();
        job->end();
        return nullptr;
    }
    connect(job->m_view, &QWebEngineView::printFinished, job, &PrintJob::finish);
    job->m_printing = true;
    job->m_view->print(job->m_printer.get());
    if (job->m_kept)
        job->startGivingUp();
    return job;
}

bool PrintJob::printsOn(const QWebEngineView* view) const
{
    return view && m_view == view;
}

void PrintJob::keep(QWebEngineView* view)
{
    if (!printsOn(view) || m_kept)
        return;
    m_kept = true;
    if (QWebEnginePage* page = view->page())
        page->setAudioMuted(true);
    view->hide();
    view->setParent(nullptr);
    // While the print dialog is open nothing prints yet: start() ends the job
    // once the dialog closes.
    if (m_printing)
        startGivingUp();
}

void PrintJob::startGivingUp()
{
    if (m_giveUp)
        return;
    m_giveUp = new QTimer(this);
    m_giveUp->setSingleShot(true);
    connect(m_giveUp, &QTimer::timeout, this, &PrintJob::giveUp);
    m_giveUp->start(giveUpAfter);
}

void PrintJob::finish(bool ok)
{
    // The engine is done with the printer and the view; the view goes once its
    // signal has returned.
    m_printing = false;
    if (m_kept && m_view)
        m_view->deleteLater();
    emit finished(ok);
    end();
}

void PrintJob::giveUp()
{
    // The dialog's own loop is still running on the printer: start() ends the
    // job once it returns.
    if (m_asking)
        return;
    // The engine may still paint on the printer: it stays, unfreed, for as long
    // as the process does. The kept view goes now, before the profile its page
    // uses (the app may be on its way out).
    if (m_printing)
        (void)m_printer.release();
    m_printing = false;
    if (m_kept && m_view)
        delete m_view.data();
    end();
}

void PrintJob::end()
{
    if (running() == this)
        running() = nullptr;
    if (m_view)
        m_view->disconnect(this);
    if (m_giveUp)
        m_giveUp->stop();
    deleteLater();
}

} // namespace zv
