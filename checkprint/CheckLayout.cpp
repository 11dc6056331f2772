#include "checkprint/CheckLayout.h"

#include <QJsonValue>
#include <QLocale>

namespace {

// Keys of the fields in the layouts file and the names they are shown under.
struct FieldText
{
    const char *key;
    const char *name;
};

constexpr std::array<FieldText, CheckLayout::FieldCount> FieldTexts = {{
    {"valor", "Valor"},
    {"extenso1", "Extenso, 1ª linha"},
    {"extenso2", "Extenso, 2ª linha"},
    {"nominal", "Nominal a"},
    {"cidade", "Cidade"},
    {"dia", "Dia"},
    {"mes", "Mês"},
    {"ano", "Ano"},
    {"bomPara", "Bom para"},
}};

QJsonObject pointJson(const QPointF &point)
{
    return {{"horizontal", point.x()}, {"vertical", point.y()}};
}

QString numberText(double number)
{
    return QLocale().toString(number, 'g', 6);
}

// Reads the values of a layout, refusing each of the wrong kind or out of its range.
class Reader
{
public:
    explicit Reader(QStringList *refused) : m_refused(refused) {}

    // json[key] into *value when it is a number within range; otherwise *value stays.
    void number(const QJsonObject &json, const char *key, const QString &what,
                CheckLayout::Range range, const QString &unit, double *value) const
    {
        const QJsonValue found = json.value(QLatin1String(key));
        if (found.isUndefined())
            return;
        if (found.isDouble() && range.contains(found.toDouble())) {
            *value = found.toDouble();
            return;
        }
        const QString why = found.isDouble()
                                ? QStringLiteral("%1 fora de %2 a %3 %4")
                                      .arg(numberText(found.toDouble()), numberText(range.minimum),
                                           numberText(range.maximum), unit)
                                : QStringLiteral("não é um número");
        m_refused->append(QStringLiteral("%1: %2; usado o padrão, %3 %4")
                              .arg(what, why, numberText(*value), unit));
    }

    // json[key] as a group of values; the empty group, refused, when it is something else.
    QJsonObject group(const QJsonObject &json, const char *key, const QString &what) const
    {
        const QJsonValue found = json.value(QLatin1String(key));
        if (!found.isUndefined() && !found.isObject())
            m_refused->append(
                QStringLiteral("%1: não é um grupo de valores; usado o padrão").arg(what));
        return found.toObject();
    }

    void point(const QJsonObject &json, const char *key, const QString &what,
               CheckLayout::Range horizontal, CheckLayout::Range vertical, QPointF *point) const
    {
        const QJsonObject values = group(json, key, what);
        double x = point->x();
        double y = point->y();
        const QString mm = QStringLiteral("mm");
        number(values, "horizontal", what + QStringLiteral(", horizontal"), horizontal, mm, &x);
        number(values, "vertical", what + QStringLiteral(", vertical"), vertical, mm, &y);
        *point = QPointF(x, y);
    }

private:
    QStringList *m_refused;
};

} // namespace

CheckLayout CheckLayout::standard()
{
    // The standard Brazilian check is 175 x 80 mm (within 1 mm) with the strip for the magnetic
    // characters along its whole bottom 16 mm, as the Central Bank's standardisation rule for
    // checks fixes it. Above the strip the printed form always has the same lines: the top line
    // (Comp, Banco, Agência, Conta, Cheque and the R$ box at the right), two lines for the amount
    // in words (the first after "Pague por este cheque a quantia de"), the payee line ("a ... ou à
    // sua ordem"), the place-and-date line and the space for the signature. Each text sits a
    // little above its printed line. Beside each number, where it comes from: "published" is the
    // position published for one bank's form of the standard (amount box 131,5/2,9; words area
    // 6,9/10,3, 154,8 x 10,3 mm; payee 6,9/22,75; city, day, month and year at 77,5, 109,8, 121,7
    // and 158,0 on 29,6). The test print and the offsets correct what a particular bank's form or
    // printer moves.
    CheckLayout layout;
    // Published 131,5/2,9; 40 mm to the R$ box's end.
    layout.fields[Amount] = {131.5, 2.9, 40.0, 11};
    // Published words area's first line; starts after the printed "Pague por este cheque a
    // quantia de" and ends with the area at 162 (6,9 + 154,8).
    layout.fields[WordsFirst] = {52.0, 10.5, 110.0, 10};
    // Published words area's second line, the area's whole width.
    layout.fields[WordsSecond] = {7.0, 15.8, 155.0, 10};
    // Published 6,9/22,75; the line ends at 135, where the printed "ou à sua ordem" begins.
    layout.fields[Payee] = {6.9, 22.8, 128.1, 10};
    // Published 77,5 on 29,6; up to 2,3 mm before the day.
    layout.fields[City] = {77.5, 29.6, 30.0, 10};
    // Published 109,8 on 29,6; up to the printed "de" before the month.
    layout.fields[Day] = {109.8, 29.6, 10.0, 10};
    // Published 121,7 on 29,6; up to the printed "de" before the year.
    layout.fields[Month] = {121.7, 29.6, 33.0, 10};
    // Published 158,0 on 29,6; four digits up to the check's right margin.
    layout.fields[Year] = {158.0, 29.6, 10.0, 10};
    // Not published: the free space left of the signature, above the strip.
    layout.fields[GoodFor] = {7.0, 45.0, 60.0, 10};
    layout.sheetPosition = QPointF(17.5, 0); // centred across an A4 sheet, at its top edge
    return layout;
}

QString CheckLayout::fieldName(FieldId id)
{
    return QString::fromUtf8(FieldTexts[id].name);
}

QJsonObject CheckLayout::toJson() const
{
    QJsonObject fieldsJson;
    for (int id = 0; id < FieldCount; ++id) {
        const Field &field = fields[id];
        fieldsJson.insert(QLatin1String(FieldTexts[id].key),
                          QJsonObject{{"esquerda", field.left},
                                      {"topo", field.top},
                                      {"largura", field.width},
                                      {"fonte", field.fontSize}});
    }
    return {{"folha", sheet == Sheet::A4 ? "A4" : "cheque"},
            {"posicaoNaFolha", pointJson(sheetPosition)},
            {"deslocamento", pointJson(offset)},
            {"campos", fieldsJson}};
}

CheckLayout CheckLayout::fromJson(const QJsonObject &json, QStringList *refused)
{
    const Reader reader(refused);
    CheckLayout layout = standard();
    const QJsonValue sheet = json.value(QLatin1String("folha"));
    if (sheet == QJsonValue(QStringLiteral("A4")))
        layout.sheet = Sheet::A4;
    else if (!sheet.isUndefined() && sheet != QJsonValue(QStringLiteral("cheque")))
        refused->append(
            QStringLiteral("papel: não é \"cheque\" nem \"A4\"; usado o padrão, \"cheque\""));
    reader.point(json, "posicaoNaFolha", QStringLiteral("posição na folha A4"), SheetLeftRange,
                 SheetTopRange, &layout.sheetPosition);
    reader.point(json, "deslocamento", QStringLiteral("deslocamento"), OffsetRange, OffsetRange,
                 &layout.offset);
    const QJsonObject fieldsJson = reader.group(json, "campos", QStringLiteral("campos"));
    const QString mm = QStringLiteral("mm");
    for (int id = 0; id < FieldCount; ++id) {
        const QString name = fieldName(FieldId(id));
        const QJsonObject fieldJson = reader.group(fieldsJson, FieldTexts[id].key, name);
        Field &field = layout.fields[id];
        reader.number(fieldJson, "esquerda", name + QStringLiteral(", esquerda"), LeftRange, mm,
                      &field.left);
        reader.number(fieldJson, "topo", name + QStringLiteral(", topo"), TopRange, mm, &field.top);
        reader.number(fieldJson, "largura", name + QStringLiteral(", largura"), WidthRange, mm,
                      &field.width);
        reader.number(fieldJson, "fonte", name + QStringLiteral(", fonte"), FontRange,
                      QStringLiteral("pt"), &field.fontSize);
    }
    return layout;
}

bool CheckLayout::operator==(const CheckLayout &other) const
{
    return toJson() == other.toJson();
}
