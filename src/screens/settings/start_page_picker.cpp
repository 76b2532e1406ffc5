/*
 * Builds the list of possible start pages and the bottom sheet that offers them.
 * startPageOptions() puts the home page ahead of the services for the given mode, and the sheet
 * turns each option into a clickable row. A click emits the option's id and closes the sheet;
 * storing the choice is left to the receiver of picked.
 */
#include "screens/settings/start_page_picker.h"

#include "models/service_catalog.h"
#include "views/controls/icon_view.h"
#include "views/controls/list_row.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace zv {

namespace {

const QColor markColor = QColor::fromRgba(0xFF2196F3);

} // namespace

QList<StartPageOption> startPageOptions(bool isTestMode)
{
    QList<StartPageOption> options{{QStringLiteral("home"), QStringLiteral("Bosh sahifa")}};
    for (const ServiceEntry& service : currentServices(isTestMode))
        options.append({service.id, service.name});
    return options;
}

StartPagePicker::StartPagePicker(const QList<StartPageOption>& options, const QString& currentId,
                                 QWidget* parent)
    : OverlayDialog(Placement::BottomSheet, parent)
{
    setObjectName(QStringLiteral("startPagePicker"));
    setWindowTitle(QStringLiteral("Boshlang'ich sahifani tanlang"));
    auto* heading = new QLabel(QStringLiteral("Boshlang'ich sahifani tanlang"), card());
    heading->setTextFormat(Qt::PlainText);
    heading->setContentsMargins(16, 16, 16, 16);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    auto* divider = new QFrame(card());
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    column->addWidget(heading);
    column->addWidget(divider);
    // Finds the row to focus: the first one, replaced by the current option's row when the loop
    // meets it. With "home" and two services, the second being current, it ends on the third row;
    // with an unknown current id it stays on "home".
    QWidget* first = nullptr;
    for (const StartPageOption& option : options) {
        QWidget* row = _buildStartPageOption(option, option.id == currentId);
        column->addWidget(row);
        if (!first || option.id == currentId)
            first = row;
    }
    // With no options there is no row, and the focus is left alone.
    if (first)
        first->setFocus();
}

QWidget* StartPagePicker::_buildStartPageOption(const StartPageOption& option, bool marked)
{
    auto* row = new ListRow(option.name, card());
    row->setObjectName(QStringLiteral("startOption_") + option.id);
    row->setActionable(true);
    const Icon icon = option.id == QLatin1String("home") ? Icon::Home : Icon::Globe;
    row->setLeadingIcon(icon, marked ? markColor : palette().color(QPalette::WindowText));
    if (marked) {
        row->setTrailing(new IconView(Icon::Check, 24, markColor));
        row->setAccessibleDescription(QStringLiteral("Tanlangan"));
    }
    // The id is captured by value because option refers to the caller's list, which may be gone
    // when the click comes.
    connect(row, &ListRow::clicked, this, [this, id = option.id] {
        // Emitted before accept(), so the receiver has the id before the sheet starts to close.
        emit picked(id);
        accept();
    });
    return row;
}

} // namespace zv
