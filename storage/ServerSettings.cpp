/*
 * Keeps where the data live and how the server is reached in the user's own settings store, and
 * judges whether those values can be used. load() takes what is stored without checking it, so
 * invalidReason() has to be asked before the values are relied on. A new setting has to go into
 * load(), save() and operator== alike. No password is stored.
 */
#include "storage/ServerSettings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

#include <memory>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ServerSettings", text);
}

// NativeFormat is the registry on Windows and a configuration file on Linux. The pointer is there
// because a QSettings cannot be copied.
std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Corvala"), QStringLiteral("Talvix"));
}

const char *const Group = "LocalDosDados";

// A PostgreSQL identifier that needs no care when quoted: the schema name goes into statements
// through the driver's quoting, which would split a name at a dot.
bool isPlainIdentifier(const QString &name)
{
    // One first character and up to 62 more make 63, the longest name PostgreSQL keeps without
    // cutting it.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch();
}

} // namespace

QStringList ServerSettings::sslModes()
{
    return {QStringLiteral("disable"), QStringLiteral("prefer"), QStringLiteral("require"),
            QStringLiteral("verify-full")};
}

ServerSettings ServerSettings::load()
{
    const std::unique_ptr<QSettings> settings = userSettings();
    settings->beginGroup(QLatin1String(Group));
    ServerSettings loaded;
    // Any other text, or none, leaves the place a new ServerSettings starts with.
    if (settings->value(QStringLiteral("lugar")).toString() == QLatin1String("servidor"))
        loaded.place = Place::Server;
    loaded.service = settings->value(QStringLiteral("servico")).toString();
    loaded.host = settings->value(QStringLiteral("servidor")).toString();
    // A missing key gives DefaultPort, but text that is no number gives 0, which invalidReason()
    // turns down.
    loaded.port = settings->value(QStringLiteral("porta"), DefaultPort).toInt();
    loaded.database = settings->value(QStringLiteral("banco")).toString();
    loaded.user = settings->value(QStringLiteral("usuario")).toString();
    // The fallback is the value the new object already holds, so the default is written in one
    // place.
    loaded.sslMode = settings->value(QStringLiteral("sslmode"), loaded.sslMode).toString();
    loaded.schema = settings->value(QStringLiteral("esquema"), loaded.schema).toString();
    return loaded;
}

void ServerSettings::save() const
{
    const std::unique_ptr<QSettings> settings = userSettings();
    settings->beginGroup(QLatin1String(Group));
    settings->setValue(QStringLiteral("lugar"), place == Place::Server ? QStringLiteral("servidor")
                                                                       : QStringLiteral("local"));
    settings->setValue(QStringLiteral("servico"), service);
    settings->setValue(QStringLiteral("servidor"), host);
    settings->setValue(QStringLiteral("porta"), port);
    settings->setValue(QStringLiteral("banco"), database);
    settings->setValue(QStringLiteral("usuario"), user);
    settings->setValue(QStringLiteral("sslmode"), sslMode);
    settings->setValue(QStringLiteral("esquema"), schema);
    // Writes before returning, so a load() right after this sees the new values.
    settings->sync();
}

// Gives the first reason found, and the empty text when the settings will do. The port, SSL mode
// and schema are checked even when a service is named.
QString ServerSettings::invalidReason() const
{
    static const QRegularExpression servicePattern(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (!service.isEmpty() && !servicePattern.match(service).hasMatch())
        return tr("O nome do serviço só pode ter letras sem acento, algarismos, ponto, hífen e "
                  "sublinhado.");
    if (service.isEmpty() && host.isEmpty())
        return tr("Informe o nome do serviço ou o endereço do servidor.");
    if (port < 1 || port > 65535)
        return tr("A porta deve ser um número de 1 a 65535.");
    if (!sslModes().contains(sslMode))
        return tr("O modo SSL deve ser um destes: %1.").arg(sslModes().join(QStringLiteral(", ")));
    if (!isPlainIdentifier(schema))
        return tr("O nome do esquema deve começar por uma letra ou sublinhado e ter só letras "
                  "sem acento, algarismos e sublinhado, até 63 caracteres.");
    return QString();
}

bool ServerSettings::operator==(const ServerSettings &other) const
{
    // Texts are compared with their case, so hosts "DB" and "db" count as different settings.
    return place == other.place && service == other.service && host == other.host &&
           port == other.port && database == other.database && user == other.user &&
           sslMode == other.sslMode && schema == other.schema;
}
