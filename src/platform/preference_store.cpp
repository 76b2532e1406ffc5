#include "platform/preference_store.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace zv {

PreferenceStore::PreferenceStore()
    : m_settings(std::make_unique<QSettings>())
{
}

QString PreferenceStore::fileName() const
{
    return m_settings->fileName();
}

std::optional<QString> PreferenceStore::text(const QString& key) const
{
    return textOf(m_settings->value(key));
}

std::optional<bool> PreferenceStore::flag(const QString& key) const
{
    return flagOf(m_settings->value(key));
}

std::optional<int> PreferenceStore::integer(const QString& key) const
{
    return integerOf(m_settings->value(key));
}

QVariantMap PreferenceStore::group(const QString& group) const
{
    QVariantMap values;
    m_settings->beginGroup(group);
    const QStringList keys = m_settings->allKeys();
    for (const QString& key : keys)
        values.insert(key, m_settings->value(key));
    m_settings->endGroup();
    return values;
}

std::optional<QString> PreferenceStore::textOf(const QVariant& value)
{
    if (!value.isValid() || !value.canConvert<QString>())
        return std::nullopt;
    // A list or map written by something else is not a text.
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantMap)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> PreferenceStore::flagOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Text-based stores (INI) give flags back as "true" or "false".
    const QString textValue = value.toString();
    if (textValue == QLatin1String("true"))
        return true;
    if (textValue == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<int> PreferenceStore::integerOf(const QVariant& value)
{
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    // Text-based stores (INI) give integers back as text. A number too large for
    // an int is held at the int's limit rather than taken for no value at all.
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (ok)
        return int(std::clamp<qlonglong>(number, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max()));
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.startsWith(u'-') ? std::numeric_limits<int>::min()
                                 : std::numeric_limits<int>::max();
}

void PreferenceStore::setText(const QString& key, const QString& value)
{
    write(key, value);
}

void PreferenceStore::setFlag(const QString& key, bool value)
{
    write(key, value);
}

void PreferenceStore::setInteger(const QString& key, int value)
{
    write(key, value);
}

void PreferenceStore::remove(const QString& key)
{
    m_settings->remove(key);
    commit(QStringLiteral("remove ") + key);
}

void PreferenceStore::write(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    commit(QStringLiteral("write ") + key);
}

void PreferenceStore::commit(const QString& what)
{
    m_settings->sync();
    // QSettings reports a file it could not write only through its status.
    if (m_settings->status() == QSettings::AccessError)
        throw StoreError(QStringLiteral("cannot %1: %2 is not writable")
                             .arg(what, m_settings->fileName())
                             .toStdString());
    if (m_settings->status() == QSettings::FormatError)
        throw StoreError(QStringLiteral("cannot %1: %2 is not a preference file")
                             .arg(what, m_settings->fileName())
                             .toStdString());
}

} // namespace zv
