/*
 * Stands in for the user at dialogs and at the printer choice. DialogAnswerer polls the top-level
 * windows from a timer, which also fires inside a dialog's own event loop, while the test's code
 * is still waiting for it. It records what a dialog says, fills it in from the public settings and
 * clicks a button, so a test sets these beforehand.
 */
#pragma once

#include "views/web/page_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace zv::test {

// Sends the printer to a PDF file, as a user picking "Print to File (PDF)" does.
inline void printToFile(QPrinter& printer, const QString& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

// Answers every page dialog that opens, as told, and remembers what each said.
class DialogAnswerer : public QObject {
public:
    struct Seen {
        QString title;
        QString host;
        QStringList texts;
        bool offeredToStop = false;
    };

    bool accept = true;
    QString typed;
    bool stopWhenOffered = false;
    // How long a dialog stays up before the answer, as a slow user leaves it.
    int answerAfterMs = 0;
    QList<Seen> seen;

    DialogAnswerer()
    {
        connect(&m_poll, &QTimer::timeout, this, &DialogAnswerer::answer);
        m_poll.start(20);
    }

private:
    void answer()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<PageDialog*>(widget);
            if (!dialog || !dialog->isVisible() || m_answered.contains(dialog))
                continue;
            if (answerAfterMs > 0) {
                // The wait counts from the first poll that sees the dialog. With polls every 20
                // ms, a wait of 50 ends at about 60.
                if (m_waiting != dialog) {
                    m_waiting = dialog;
                    m_shown.start();
                }
                if (m_shown.elapsed() < answerAfterMs)
                    continue;
            }
            // Noted before the click, which may run an event loop and so poll again.
            m_answered << dialog;
            Seen what;
            what.title = dialog->windowTitle();
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                // Plain text keeps a page's words from being shown as markup. A failed check
                // returns at once, leaving the dialog unanswered.
                QVERIFY(label->textFormat() == Qt::PlainText);
                what.texts << label->text();
            }
            // Relies on the host being the second label; with fewer labels it is empty.
            what.host = what.texts.value(1);
            auto* stop = dialog->findChild<QCheckBox*>(QStringLiteral("pageDialogStop"));
            what.offeredToStop = stop != nullptr;
            if (stop && stopWhenOffered)
                stop->setChecked(true);
            if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("pageDialogField")))
                field->setText(typed);
            seen << what;
            (accept ? dialog->acceptButton() : dialog->rejectButton())->click();
        }
    }

    QTimer m_poll;
    // These pointers turn null with their dialogs, so a new dialog at a reused address is not
    // taken for an answered one.
    QList<QPointer<PageDialog>> m_answered;
    QPointer<PageDialog> m_waiting;
    QElapsedTimer m_shown;
};

} // namespace zv::test
