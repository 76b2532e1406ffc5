/*
 * Shows the admin lock state as a status row and, while unlocked, an entry row below it. Clicks go
 * out as signals and change nothing here; the rows follow when ServiceFlags emits changed and
 * refresh reads the flags again. All state-dependent texts, icons and visibility are set in
 * refresh, so the constructor only builds the fixed parts and calls it once.
 */
#include "screens/settings/admin_section.h"

#include "models/service_flags.h"
#include "utils/theme.h"
#include "views/controls/icon_view.h"
#include "views/controls/list_row.h"
#include "views/controls/section_header.h"
#include "views/controls/text_button.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

// The flags are kept by reference and read on each refresh, so they must outlive the section. The
// status row starts with an empty title, which refresh fills in.
AdminSection::AdminSection(const ServiceFlags& flags, QWidget* parent)
    : QWidget(parent)
    , m_flags(flags)
    , m_status(new ListRow(QString(), this))
    , m_entry(new ListRow(QStringLiteral("Admin panelga kirish"), this))
{
    setObjectName(QStringLiteral("adminSection"));
    m_status->setObjectName(QStringLiteral("adminStatusRow"));
    // The row is given one trailing widget, so both buttons share this holder and refresh chooses
    // which of them shows.
    auto* buttons = new QWidget;
    m_lock = makeTextButton(QStringLiteral("Yopish"), {}, buttons);
    m_lock->setObjectName(QStringLiteral("lockAdminButton"));
    m_unlock = new QPushButton(QStringLiteral("Ochish"), buttons);
    m_unlock->setObjectName(QStringLiteral("unlockAdminButton"));
    m_unlock->setCursor(Qt::PointingHandCursor);
    m_unlock->setStyleSheet(QStringLiteral(
        "QPushButton { background: palette(highlight); color: palette(highlighted-text);"
        " border: none; border-radius: 18px; padding: 8px 20px; font-weight: 600; }"
        " QPushButton:focus { border: 2px solid palette(text); }"));
    connect(m_lock, &QPushButton::clicked, this, &AdminSection::lockRequested);
    connect(m_unlock, &QPushButton::clicked, this, &AdminSection::unlockRequested);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(m_lock);
    buttonRow->addWidget(m_unlock);
    m_status->setTrailing(buttons);

    m_entry->setObjectName(QStringLiteral("adminEntryRow"));
    m_entry->setActionable(true);
    // The icon colour is read from the palette once, here; refresh does not set it again.
    m_entry->setLeadingIcon(Icon::AdminSettings, palette().color(QPalette::WindowText));
    m_entry->setTrailing(new IconView(Icon::ChevronRight, 24, QColor::fromRgba(0xFF9E9E9E)));
    connect(m_entry, &ListRow::clicked, this, &AdminSection::enterRequested);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(QStringLiteral("Admin panel"), this));
    column->addWidget(m_status);
    column->addWidget(m_entry);
    column->addWidget(makeSectionDivider(this));

    // The signal reports later changes only, so the direct call after it is what sets the first
    // state.
    connect(&m_flags, &ServiceFlags::changed, this, &AdminSection::refresh);
    refresh();
}

void AdminSection::refresh()
{
    const bool unlocked = m_flags.isAdminUnlocked();
    // Hides the section as a whole outside test mode. The children's own visibility is still
    // updated below, so they are already right when test mode brings the section back.
    setVisible(m_flags.isTestMode());
    m_entry->setVisible(unlocked);
    m_status->setLeadingIcon(unlocked ? Icon::LockOpen : Icon::Lock,
                             unlocked ? status::green : QColor::fromRgba(0xFF9E9E9E));
    m_status->setTitle(unlocked ? QStringLiteral("Admin ochiq") : QStringLiteral("Admin yopiq"));
    m_status->setSubtitle(unlocked ? QStringLiteral("Admin panelga kirish mumkin")
                                   : QStringLiteral("Parol bilan ochish"));
    // The two buttons get opposite values, so exactly one is offered: closing while unlocked,
    // opening while locked.
    m_lock->setVisible(unlocked);
    m_unlock->setVisible(!unlocked);
}

} // namespace zv
