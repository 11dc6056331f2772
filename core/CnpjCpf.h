#pragma once

#include <QString>

// Brazilian tax registration numbers: the CPF of a person (11 digits, shown 000.000.000-00) and
// the CNPJ of a company (14 characters, shown 00.000.000/0000-00). The first twelve characters of
// a CNPJ may be capital letters as well as digits; its last two, like a CPF's, are check digits.
class CnpjCpf
{
public:
    enum class Kind
    {
        Empty,
        Cpf,
        Cnpj,
        Invalid
    };

    // What the text is, typed with or without the dots, the slash and the dash. A number whose
    // check digits do not match, or that repeats one digit throughout, is invalid.
    static Kind check(const QString &text);
    // A valid number in its usual shown form; any other text unchanged.
    static QString formatted(const QString &text);

private:
    static QString bare(const QString &text);
};
