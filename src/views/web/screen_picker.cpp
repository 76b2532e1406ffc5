#include "views/web/screen_picker.h"

#include "views/controls/text_button.h"

#include <QAbstractItemModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

namespace {

QString prefixOf(ScreenPicker::Source source)
{
    return source == ScreenPicker::Source::Screen ? QStringLiteral("Ekran: ")
                                                  : QStringLiteral("Oyna: ");
}

} // namespace

ScreenPicker::ScreenPicker(const QString& host, QAbstractItemModel* screens,
                           QAbstractItemModel* windows, QWidget* parent)
    : OverlayDialog(Placement::Centre, parent)
    , m_screens(screens)
    , m_windows(windows)
    , m_list(new QListWidget(card()))
    , m_cancel(makeTextButton(QStringLiteral("Bekor qilish"), {}, card()))
    , m_share(makeTextButton(QStringLiteral("Ko'rsatish"), {}, card()))
{
    const QString title = QStringLiteral("Ekranni ko'rsatish");
    setWindowTitle(title);
    auto* heading = new QLabel(title, card());
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    auto* body = new QLabel(QStringLiteral("%1 ekraningizni ko'rishni so'rayapti. Qaysi ekran yoki "
                                           "oynani ko'rsatasiz?")
                                .arg(host),
                            card());
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("font-size: 14px;"));
    m_list->setObjectName(QStringLiteral("screenPickerList"));
    m_list->setAccessibleName(QStringLiteral("Ekranlar va oynalar"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(360, 200);
    m_share->setEnabled(false);

    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_share->setEnabled(selected().has_value()); });
    connect(m_list, &QListWidget::itemActivated, m_share, &QPushButton::click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_share, &QPushButton::clicked, this, [this] {
        m_choice = selected();
        if (m_choice)
            accept();
    });
    follow(m_screens);
    follow(m_windows);
    fill();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_share);
    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(heading);
    column->addWidget(body);
    column->addWidget(m_list);
    column->addLayout(buttons);
    // Nothing is shared by a stray Return: the list has the keyboard first.
    m_list->setFocus();
}

void ScreenPicker::follow(QAbstractItemModel* model)
{
    if (!model)
        return;
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &ScreenPicker::fill);
    connect(model, &QAbstractItemModel::modelReset, this, &ScreenPicker::fill);
    connect(model, &QAbstractItemModel::dataChanged, this, &ScreenPicker::fill);
}

void ScreenPicker::fill()
{
    // The same entry stays chosen while the lists change under it: its index
    // follows its row.
    const int current = m_list->currentRow();
    const bool picked = !m_list->selectedItems().isEmpty();
    const QPersistentModelIndex kept = picked && current >= 0 && current < int(m_entries.size())
                                           ? m_entries[size_t(current)].index
                                           : QPersistentModelIndex();
    m_list->clear();
    m_entries.clear();
    for (const auto& [source, model] : {std::pair{Source::Screen, m_screens.data()},
                                        std::pair{Source::Window, m_windows.data()}}) {
        if (!model)
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            new QListWidgetItem(prefixOf(source) + index.data(Qt::DisplayRole).toString(), m_list);
            m_entries.push_back({source, index});
            if (kept.isValid() && kept == index)
                m_list->setCurrentRow(m_list->count() - 1);
        }
    }
    m_share->setEnabled(selected().has_value());
}

std::optional<ScreenPicker::Choice> ScreenPicker::selected() const
{
    const int current = m_list->currentRow();
    if (m_list->selectedItems().isEmpty() || current < 0 || current >= int(m_entries.size()))
        return std::nullopt;
    const Entry& entry = m_entries[size_t(current)];
    if (!entry.index.isValid())
        return std::nullopt;
    return Choice{entry.source, entry.index.row()};
}

} // namespace zv
