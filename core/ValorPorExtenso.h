#pragma once

#include "core/Money.h"

#include <QString>

#include <optional>

// The words for a number from 0 to 999 given as three digit characters; empty for "000".
QString CentenaPorExtenso(const QString &group);

// An amount written out in words, in Reais and Centavos; zero gives the empty text. Nothing for an
// amount below zero or above 999999,99 (or an invalid one): the caller tells the user
// ValorForaDoIntervalo().
std::optional<QString> ValorPorExtenso(Money amount);

// The same for an amount held as a double, as another program may have stored it: a non-zero
// amount that rounds to no cents (0,004) is worded "." alone, zero gives the empty text.
std::optional<QString> ValorPorExtenso(double amount);

// What the user is told when an amount has no words.
QString ValorForaDoIntervalo();
