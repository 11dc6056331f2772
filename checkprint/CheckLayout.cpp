#include "checkprint/CheckLayout.h"

#include <QJsonValue>

#include <cmath>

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

// Reads a number of json into *number when it is there; false when it is there but not a number.
bool readNumber(const QJsonObject &json, const char *key, double *number)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return false;
    *number = value.toDouble();
    return true;
}

bool readPoint(const QJsonObject &json, const char *key, QPointF *point)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isObject())
        return false;
    double x = point->x();
    double y = point->y();
    if (!readNumber(value.toObject(), "horizontal", &x) ||
        !readNumber(value.toObject(), "vertical", &y))
        return false;
    *point = QPointF(x, y);
    return true;
}

} // namespace

CheckLayout CheckLayout::standard()
{
    // The standard Brazilian check is 175 x 80 mm (within 1 mm) with the strip for the magnetic
    // characters along its whole bottom 16 mm, as the Central Bank's standardisation rule for
    // checks fixes it. Above the strip the printed form always has the same lines: the top line
    // (Comp, Banco, Agência, Conta, Cheque and the R$ box at the right), two lines for the amount
    // in words (the first after "Pague por este cheque a quantia de"), the payee line ("a ... ou à
    // sua ordem"), the place-and-date line and the space for the signature. The numbers below put
    // each text on its line of that form, a little above the printed line, and agree within about a
    // millimetre with the positions published for one bank's form; the test print and the offsets
    // correct what a particular bank's form or printer moves.
    CheckLayout layout;
    layout.fields[Amount] = {131.5, 2.9, 40.0, 11};
    layout.fields[WordsFirst] = {52.0, 10.5, 110.0, 10};
    layout.fields[WordsSecond] = {7.0, 15.8, 155.0, 10};
    layout.fields[Payee] = {10.0, 22.8, 125.0, 10};
    layout.fields[City] = {77.5, 29.6, 30.0, 10};
    layout.fields[Day] = {109.8, 29.6, 10.0, 10};
    layout.fields[Month] = {121.7, 29.6, 33.0, 10};
    layout.fields[Year] = {158.0, 29.6, 10.0, 10};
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

std::optional<CheckLayout> CheckLayout::fromJson(const QJsonObject &json, QString *error)
{
    CheckLayout layout = standard();
    const QJsonValue sheet = json.value(QLatin1String("folha"));
    if (sheet == QJsonValue(QStringLiteral("A4")))
        layout.sheet = Sheet::A4;
    else if (!sheet.isUndefined() && sheet != QJsonValue(QStringLiteral("cheque"))) {
        *error = QStringLiteral("\"folha\" deve ser \"cheque\" ou \"A4\"");
        return std::nullopt;
    }
    if (!readPoint(json, "posicaoNaFolha", &layout.sheetPosition) ||
        !readPoint(json, "deslocamento", &layout.offset)) {
        *error = QStringLiteral("posição ou deslocamento sem números");
        return std::nullopt;
    }
    const QJsonValue fieldsValue = json.value(QLatin1String("campos"));
    if (!fieldsValue.isUndefined() && !fieldsValue.isObject()) {
        *error = QStringLiteral("\"campos\" não é uma lista de campos");
        return std::nullopt;
    }
    const QJsonObject fieldsJson = fieldsValue.toObject();
    for (int id = 0; id < FieldCount; ++id) {
        const QJsonValue value = fieldsJson.value(QLatin1String(FieldTexts[id].key));
        if (value.isUndefined())
            continue;
        Field &field = layout.fields[id];
        const QJsonObject fieldJson = value.toObject();
        if (!value.isObject() || !readNumber(fieldJson, "esquerda", &field.left) ||
            !readNumber(fieldJson, "topo", &field.top) ||
            !readNumber(fieldJson, "largura", &field.width) ||
            !readNumber(fieldJson, "fonte", &field.fontSize) || field.width < 0 ||
            field.fontSize <= 0) {
            *error = QStringLiteral("campo \"%1\" inválido").arg(FieldTexts[id].key);
            return std::nullopt;
        }
    }
    return layout;
}

bool CheckLayout::operator==(const CheckLayout &other) const
{
    return toJson() == other.toJson();
}
