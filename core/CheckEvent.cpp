/*
 * Holds the rules for a check's life as a small state machine whose state is the last event, or
 * none. belongsTo() decides which kinds a side can have at all, mayFollow() which kind may come
 * next, and refusal() asks them in that order and words the answer. One table supplies the stored
 * keys and the displayed names. Nothing is kept between calls, so the caller brings the side and
 * the last event each time.
 */
#include "core/CheckEvent.h"

#include <QCoreApplication>

namespace {

using Kind = CheckEvent::Kind;
using Side = CheckEvent::Side;

// CheckEvent is not a QObject and has no tr() of its own; this one looks texts up under its name.
QString tr(const char *text)
{
    return QCoreApplication::translate("CheckEvent", text);
}

struct KindNames
{
    Kind kind;
    const char *key;
    const char *name;
    const char *verb;
};
// The rows must stand in the order of Kind, because namesOf() uses the enum value as the index; a
// kind added in one place only would shift or overrun the names.
constexpr KindNames names[] = {
    {Kind::Depositado, "depositado", "Depositado", "depositado"},
    {Kind::Compensado, "compensado", "Compensado", "compensado"},
    {Kind::Devolvido, "devolvido", "Devolvido", "devolvido"},
    {Kind::Reapresentado, "reapresentado", "Reapresentado", "reapresentado"},
    {Kind::Repassado, "repassado", "Repassado", "repassado"},
    {Kind::Resgatado, "resgatado", "Resgatado", "resgatado"},
    {Kind::Sustado, "sustado", "Sustado", "sustado"},
    {Kind::Cancelado, "cancelado", "Cancelado", "cancelado"},
};

const KindNames &namesOf(Kind kind)
{
    return names[static_cast<int>(kind)];
}

bool belongsTo(Side side, Kind kind)
{
    switch (kind) {
    case Kind::Compensado:
        return true;
    case Kind::Sustado:
    case Kind::Cancelado:
        return side == Side::Emitido;
    // The remaining kinds, such as Depositado and Repassado, exist for received checks only.
    default:
        return side == Side::Recebido;
    }
}

// Whether next may follow last; a kind of the other side is excluded by belongsTo() first. An
// issued check goes from the drawer straight to its end; a received one is deposited, passed on
// or paid in cash by its emitente first.
bool mayFollow(Side side, CheckEvent::Last last, Kind next)
{
    if (!last)
        return side == Side::Emitido || next == Kind::Depositado || next == Kind::Repassado ||
               next == Kind::Resgatado;
    // A received check may go round more than once: Depositado, Devolvido, Reapresentado and then
    // Depositado again.
    switch (*last) {
    case Kind::Depositado:
        return next == Kind::Compensado || next == Kind::Devolvido;
    case Kind::Devolvido:
        return next == Kind::Reapresentado || next == Kind::Resgatado;
    case Kind::Reapresentado:
        return next == Kind::Depositado || next == Kind::Resgatado;
    case Kind::Repassado:
        // The supplier brings back a check that his bank returned.
        return next == Kind::Devolvido;
    // Compensado, Resgatado, Sustado and Cancelado are final. Since an issued check can take only
    // kinds from this group, it never has more than one event.
    default:
        return false;
    }
}

} // namespace

QString CheckEvent::key(Kind kind)
{
    return QLatin1String(namesOf(kind).key);
}

std::optional<CheckEvent::Kind> CheckEvent::fromKey(const QString &key)
{
    // The comparison is exact, so "Depositado" with a capital finds nothing and gives nullopt.
    for (const KindNames &entry : names) {
        if (key == QLatin1String(entry.key))
            return entry.kind;
    }
    return std::nullopt;
}

QString CheckEvent::situacao(Side side, Last last)
{
    if (!last)
        return side == Side::Recebido ? tr("Em carteira") : tr("A compensar");
    return tr(namesOf(*last).name);
}

QString CheckEvent::refusal(Side side, Last last, Kind next)
{
    // The side is tested first because mayFollow() lets an issued check without events take any
    // kind, even Depositado.
    if (!belongsTo(side, next))
        return (side == Side::Recebido ? tr("Um cheque recebido não pode ser %1.")
                                       : tr("Um cheque emitido não pode ser %1."))
            .arg(tr(namesOf(next).verb));
    if (mayFollow(side, last, next))
        return QString();
    // For a received check already cleared and now to be deposited, this reads: Um cheque
    // "Compensado" não pode ser depositado.
    return tr("Um cheque \"%1\" não pode ser %2.")
        .arg(situacao(side, last), tr(namesOf(next).verb));
}

bool CheckEvent::isOpen(Side side, Last last)
{
    if (side == Side::Emitido)
        return !last;
    // A returned check (Devolvido) does not count as open until it becomes Reapresentado, and one
    // passed on (Repassado) does not count either.
    return !last || *last == Kind::Reapresentado;
}
