/*
 * Turns a driver's QSqlError into a ServerError: a kind the program can act on and a Portuguese
 * text for the user. fromSqlError() is the way in: kindOf() picks the kind, first by SQLSTATE and
 * then by searching the message, and explanation() words it with names taken from the settings.
 * The driver's own message goes after that text. The order of the tests in kindOf() is part of the
 * result, since one message can match several of them.
 */
#include "storage/ServerError.h"

#include "storage/ServerSettings.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QStringList>

namespace {

using Kind = ServerError::Kind;

QString tr(const char *text)
{
    return QCoreApplication::translate("ServerError", text);
}

// One fragment found anywhere in the text is enough, whatever its case; an empty text matches none
// of the lists used here.
bool containsAny(const QString &text, const QStringList &words)
{
    for (const QString &word : words) {
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A failed connection carries no error code, only libpq's words (it has no Brazilian
// Portuguese translation) and the server's (in English or, on a server set up in Portuguese, in
// Portuguese); statements carry the server's SQLSTATE.
Kind kindOf(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    if (code == QLatin1String("42501"))
        return Kind::PermissionDenied;
    if (code == QLatin1String("28P01"))
        return Kind::WrongPassword;
    // Class 08 holds the connection exceptions and 57P the shutdowns, such as 57P01 when an
    // administrator ends the session. A link that breaks on the client's side brings no SQLSTATE,
    // so libpq's words are searched as well. This test must stay ahead of the one for "SSL" below:
    // "SSL SYSCALL error: EOF detected" would otherwise be taken for refused TLS.
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) ||
        containsAny(text, {QStringLiteral("server closed the connection"),
                           QStringLiteral("no connection to the server"),
                           QStringLiteral("terminating connection"),
                           QStringLiteral("could not receive data"),
                           QStringLiteral("could not send data"),
                           QStringLiteral("SSL SYSCALL error"), QStringLiteral("EOF detected")}))
        return Kind::ConnectionLost;
    // lock_not_available: the lock timeout ran out while another writer held the table.
    if (code == QLatin1String("55P03"))
        return Kind::InUse;
    // From here on the words decide, so an error with a code not listed above must leave now: a
    // 23505 on a table whose name holds "SSL" would otherwise become TlsRefused.
    if (!code.isEmpty())
        return Kind::Other;
    if (containsAny(text, {QStringLiteral("no password supplied")}))
        return Kind::PasswordNeeded;
    if (containsAny(text, {QStringLiteral("password authentication failed"),
                           QStringLiteral("autenticação do tipo senha falhou")}))
        return Kind::WrongPassword;
    if (containsAny(text,
                    {QStringLiteral("definition of service"), QStringLiteral("service file")}))
        return Kind::UnknownService;
    // Stands before the pg_hba.conf test because a server's "no pg_hba.conf entry for host ..., no
    // encryption" matches both, and the missing encryption is the more exact cause.
    if (containsAny(text, {QStringLiteral("SSL"), QStringLiteral("certificate"),
                           QStringLiteral("no encryption"), QStringLiteral("sem criptografia")}))
        return Kind::TlsRefused;
    if (containsAny(text, {QStringLiteral("permission denied"), QStringLiteral("permissão negada"),
                           QStringLiteral("no pg_hba.conf entry"),
                           QStringLiteral("nenhuma entrada no pg_hba.conf")}))
        return Kind::PermissionDenied;
    // Both fragments are needed: "does not exist" also ends the message about an unknown role,
    // which goes on to Other.
    if (containsAny(text, {QStringLiteral("database \""), QStringLiteral("banco de dados \"")}) &&
        containsAny(text, {QStringLiteral("does not exist"), QStringLiteral("não existe")}))
        return Kind::UnknownDatabase;
    if (containsAny(text,
                    {QStringLiteral("Connection refused"), QStringLiteral("timeout expired"),
                     QStringLiteral("could not translate host name"),
                     QStringLiteral("No route to host"), QStringLiteral("Network is unreachable"),
                     QStringLiteral("No such file or directory"),
                     QStringLiteral("could not connect")}))
        return Kind::Unreachable;
    return Kind::Other;
}

QString serverName(const ServerSettings &settings)
{
    // A service goes first, since the host may then be empty. The words are made to follow
    // "servidor PostgreSQL" in the message. Without a service, host "db" and port 5432 give
    // "db:5432".
    if (!settings.service.isEmpty())
        return tr("do serviço \"%1\"").arg(settings.service);
    return QStringLiteral("%1:%2").arg(settings.host).arg(settings.port);
}

QString userName(const ServerSettings &settings)
{
    // The settings accept an empty user, so the message still needs something to name.
    return settings.user.isEmpty() ? tr("(o do serviço ou do sistema)") : settings.user;
}

QString explanation(Kind kind, const ServerSettings &settings)
{
    // There is no default case, so a compiler that checks enum switches can point out a new Kind
    // left without a text. None ends in the empty string.
    switch (kind) {
    case Kind::Unreachable:
        return tr("O servidor PostgreSQL %1 não respondeu. Verifique o nome ou endereço do "
                  "servidor e a porta, se o servidor está ligado e se a rede e o firewall "
                  "deixam chegar a ele.")
            .arg(serverName(settings));
    case Kind::UnknownService:
        return tr("O serviço \"%1\" não foi encontrado. Verifique o nome do serviço e o arquivo "
                  "pg_service.conf.")
            .arg(settings.service);
    case Kind::PasswordNeeded:
        return tr("O servidor pede a senha do usuário %1. Digite a senha, ou guarde-a no arquivo "
                  ".pgpass do usuário.")
            .arg(userName(settings));
    case Kind::WrongPassword:
        return tr("O servidor recusou a senha do usuário %1. Verifique o usuário e a senha "
                  "digitada, ou a linha dele no arquivo .pgpass.")
            .arg(userName(settings));
    case Kind::TlsRefused:
        return tr("A conexão segura (TLS) foi recusada. Verifique o modo SSL escolhido (%1): o "
                  "servidor pode exigir TLS ou não oferecê-lo, e com verify-full o certificado "
                  "do servidor deve ser confirmado pelo arquivo root.crt e ter o nome do "
                  "servidor.")
            .arg(settings.sslMode);
    case Kind::PermissionDenied:
        return tr("O servidor negou permissão ao usuário %1. Verifique com o administrador do "
                  "servidor se o usuário pode entrar neste banco de dados (pg_hba.conf) e usar o "
                  "esquema \"%2\" e as suas tabelas.")
            .arg(userName(settings), settings.schema);
    case Kind::UnknownDatabase:
        return tr("O banco de dados \"%1\" não existe no servidor. Verifique o nome do banco.")
            .arg(settings.database);
    case Kind::ConnectionLost:
        return tr("A conexão com o servidor caiu. Verifique a rede e se o servidor continua "
                  "ligado; o que estava sendo gravado não foi gravado.");
    case Kind::InUse:
        return tr("A tabela está em uso por outro programa, que a está gravando; tente "
                  "novamente.");
    case Kind::Other:
        return tr("O servidor recusou a operação.");
    case Kind::None:
        break;
    }
    return QString();
}

} // namespace

ServerError::ServerError(Kind kind, const QString &text) : m_kind(kind), m_text(text) {}

ServerError ServerError::fromSqlError(const QSqlError &error, const ServerSettings &settings)
{
    // The kind is never None, even for a QSqlError that holds no error, so this is to be called
    // once something has failed.
    const Kind kind = kindOf(error);
    // libpq ends its messages with a line break, which would otherwise trail in the user's text.
    const QString details = error.databaseText().trimmed();
    QString text = explanation(kind, settings);
    if (!details.isEmpty())
        text += QStringLiteral("\n\n") + details;
    return ServerError(kind, text);
}
