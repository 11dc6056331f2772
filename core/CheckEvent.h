#pragma once

#include <QString>

#include <optional>

// What can happen to a check after it was received or written, and the order in which it may
// happen. A check's situação is the kind of its last event; a check without events is in the
// drawer (received) or waiting to be debited (issued).
class CheckEvent
{
public:
    enum class Side
    {
        Recebido,
        Emitido
    };
    enum class Kind
    {
        Depositado,
        Compensado,
        Devolvido,
        Reapresentado,
        Repassado,
        Resgatado,
        Sustado,
        Cancelado
    };
    using Last = std::optional<Kind>;

    // The name a kind is stored under, in lower case without accents ("depositado").
    static QString key(Kind kind);
    static std::optional<Kind> fromKey(const QString &key);
    // The situação shown for a check whose last event is last: "Em carteira" and "A compensar"
    // before the first one, else the kind's name ("Depositado").
    static QString situacao(Side side, Last last);
    // Why a check of this side whose last event is last cannot take next, in words for the user;
    // empty when it can.
    static QString refusal(Side side, Last last, Kind next);
    // Whether the check still waits for money: received and in the drawer or to be presented
    // again, or issued and not yet debited.
    static bool isOpen(Side side, Last last);
};
