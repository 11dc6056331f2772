/*
 * Matches a Paradox table's layout to one of the TableDefinition entries, first by field names in
 * order, then by each field's type and length. A mismatch at either step throws a PxFailure whose
 * text names both sides in the same terms. The decoder lookup stands apart from this and reports
 * an unknown code page through its result, not by throwing.
 */
#include "paradox/PxLayout.h"

#include "paradox/PxFailure.h"

namespace {

QString pxTypeName(const pxfield_t &field)
{
    switch (field.px_ftype) {
    case pxfAlpha:
        return PxFailure::tr("texto de %1 caracteres").arg(field.px_flen);
    case pxfShort:
        return PxFailure::tr("inteiro curto");
    case pxfLong:
        return PxFailure::tr("inteiro");
    case pxfAutoInc:
        return PxFailure::tr("autoincremento");
    case pxfDate:
        return PxFailure::tr("data");
    case pxfCurrency:
        return PxFailure::tr("moeda");
    case pxfNumber:
        return PxFailure::tr("número");
    case pxfMemoBLOb:
        // The stored length counts the pointer bytes, so a length of 250 is shown as 240, the
        // figure ourTypeName() gives for the matching field.
        return PxFailure::tr("memorando de %1 caracteres")
            .arg(field.px_flen - PxLayout::MemoPointer);
    default:
        return PxFailure::tr("tipo %1").arg(int(field.px_ftype));
    }
}

QString ourTypeName(const FieldDef &field)
{
    switch (field.type) {
    case FieldDef::Type::Integer:
        return PxFailure::tr("inteiro");
    case FieldDef::Type::String:
        return PxFailure::tr("texto de %1 caracteres").arg(field.size);
    case FieldDef::Type::Memo:
        return PxFailure::tr("memorando de %1 caracteres").arg(field.size);
    case FieldDef::Type::Date:
        return PxFailure::tr("data");
    case FieldDef::Type::Currency:
        return PxFailure::tr("moeda");
    }
    return QString();
}

// Whether a Paradox field holds what a field of ours holds. A currency field may also have been
// made as a number field: both are doubles.
bool sameKind(const pxfield_t &px, const FieldDef &ours)
{
    // Lengths must agree exactly: a memo of size 240 needs a Paradox length of 250. Short and
    // autoincrement fields are refused for an Integer.
    switch (ours.type) {
    case FieldDef::Type::Integer:
        return px.px_ftype == pxfLong && px.px_flen == 4;
    case FieldDef::Type::String:
        return px.px_ftype == pxfAlpha && px.px_flen == ours.size;
    case FieldDef::Type::Memo:
        return px.px_ftype == pxfMemoBLOb && px.px_flen == ours.size + PxLayout::MemoPointer;
    case FieldDef::Type::Date:
        return px.px_ftype == pxfDate && px.px_flen == 4;
    case FieldDef::Type::Currency:
        return (px.px_ftype == pxfCurrency || px.px_ftype == pxfNumber) && px.px_flen == 8;
    }
    return false;
}

} // namespace

QStringDecoder PxLayout::decoderFor(int codePage)
{
    // Code page 1252 is asked for as "windows-1252"; if that name is not known, "cp" and the
    // number is tried. The caller must check isValid().
    QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(codePage)).constData(),
                           QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(QByteArray("cp" + QByteArray::number(codePage)).constData(),
                                 QStringDecoder::Flag::Stateless);
    return decoder;
}

// Expects fields to be as long as names. PxTableReader keeps the address of the result, so the
// definitions must outlive it.
const TableDefinition &PxLayout::identify(const QStringList &names, const QList<pxfield_t> &fields)
{
    const TableDefinition *byNames = nullptr;
    for (const TableDefinition &table : TableDefinition::all()) {
        // Comparing the counts first keeps at(i) in range.
        bool same = table.fields().size() == names.size();
        for (int i = 0; same && i < names.size(); ++i)
            same = table.fields().at(i).name.compare(names.at(i), Qt::CaseInsensitive) == 0;
        if (same)
            byNames = &table;
    }
    if (!byNames)
        throw PxFailure{
            PxFailure::tr("os campos da tabela (%1) não são os de nenhuma tabela do Talvix")
                .arg(names.join(QStringLiteral(", ")))};
    for (int i = 0; i < names.size(); ++i) {
        const FieldDef &ours = byNames->fields().at(i);
        // One arg() call with all four texts fills them in a single pass, so a "%1" inside a field
        // name is not replaced in turn.
        if (!sameKind(fields.at(i), ours))
            throw PxFailure{PxFailure::tr("o campo %1 é %2, mas na tabela %3 do Talvix é %4")
                                .arg(names.at(i), pxTypeName(fields.at(i)), byNames->fileName(),
                                     ourTypeName(ours))};
    }
    return *byNames;
}
