#pragma once

#include <QLatin1StringView>

// What the Paradox reader (talvix-paradox) writes to its standard output: UTF-8 text, one JSON
// value per line.
//
//   {"tabela":"TblBanco.DB","paginaDeCodigo":1252,"registros":2}
//   [1,"Banco do Brasil","Rua Ç",null,null,null,"Observações..."]
//   [2,...]
//   {"fim":2}
//
// The first line says which of our tables the file is (its fields are that table's, in its
// order), the code page its texts were written in and how many records it holds. Each record
// follows as an array of values in the fields' order: an integer as a number, a currency amount as
// the double the file holds (not yet rounded to cents), a date as "yyyy-MM-dd", a text or a memo
// (whole, with its part in the .MB file) as a string, an empty field as null. The last line closes
// the output; output without it was cut short. A table that cannot be read ends the output instead
// with
// {"erro":"..."}, the reason in Portuguese, and the reader exits with status 1.
namespace RowFormat {

inline constexpr QLatin1StringView Table("tabela");
inline constexpr QLatin1StringView CodePage("paginaDeCodigo");
inline constexpr QLatin1StringView Records("registros");
inline constexpr QLatin1StringView End("fim");
inline constexpr QLatin1StringView Error("erro");

} // namespace RowFormat
