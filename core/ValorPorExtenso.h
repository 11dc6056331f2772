#pragma once

#include <QString>

// The words for a number from 0 to 999 given as three digit characters; empty for "000".
QString CentenaPorExtenso(const QString &group);

// An amount written out in words, in Reais and Centavos. An amount below zero or above 999999,99
// shows the out-of-range message and gives the empty text; zero gives the empty text.
QString ValorPorExtenso(double amount);
