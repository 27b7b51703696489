/*
 * Looks up fields of a table definition, merges into it the indexes and counted fields of a newer
 * definition, and turns it to and from compact JSON text. Como_Json and Desde_Json carry the name,
 * description, fields, indexes, trigram fields and counted fields; versionMayor, versionMenor and
 * localizacion are not written, so a definition read back has their defaults.
 */
#include "engine/DefTabla.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// Names match without regard to case, and the first match wins; the pointer points into campos, so
// it lasts only while that list is unchanged.
const DefCampo *DefTabla::Campo(const QString &nombreCampo) const
{
    for (const DefCampo &c : campos)
        if (c.nombre.compare(nombreCampo, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The first field of kind AutoIncremento, or empty when the table has none.
QString DefTabla::Campo_Clave() const
{
    for (const DefCampo &c : campos)
        if (c.tipo == TipoCampo::AutoIncremento)
            return c.nombre;
    return {};
}

void DefTabla::Completar_Con(const DefTabla &nueva)
{
    // An index is appended only when no index here has its name, ignoring case; an index with the
    // same name keeps its present form.
    for (const DefIndice &i : nueva.indices) {
        const bool tenia = std::any_of(indices.cbegin(), indices.cend(), [&i](const DefIndice &g) {
            return g.nombre.compare(i.nombre, Qt::CaseInsensitive) == 0;
        });
        if (!tenia)
            indices << i;
    }
    // Counted fields merge the same way, by case-insensitive name; fields and trigram fields are
    // left as they are.
    for (const QString &c : nueva.cuentasValor)
        if (!cuentasValor.contains(c, Qt::CaseInsensitive))
            cuentasValor << c;
}

QByteArray DefTabla::Como_Json() const
{
    QJsonArray jc;
    for (const DefCampo &c : campos)
        jc.append(QJsonObject{{"nombre", c.nombre}, {"tipo", static_cast<int>(c.tipo)},
                              {"tamano", c.tamano}, {"requerido", c.requerido}});
    QJsonArray ji;
    for (const DefIndice &i : indices) {
        QJsonObject oi{{"nombre", i.nombre}, {"campos", QJsonArray::fromStringList(i.campos)},
                       {"unico", i.unico}, {"sinMayusculas", i.sinMayusculas}, {"primario", i.primario}};
        // Optional keys are written only when set; Desde_Json reads a missing key as empty.
        if (!i.conValor.isEmpty())
            oi.insert(QStringLiteral("conValor"), i.conValor);
        ji.append(oi);
    }
    QJsonObject o{{"nombre", nombre}, {"campos", jc}, {"indices", ji}, {"descripcion", descripcion}};
    if (!trigramas.isEmpty())
        o.insert(QStringLiteral("trigramas"), QJsonArray::fromStringList(trigramas));
    if (!cuentasValor.isEmpty())
        o.insert(QStringLiteral("cuentasValor"), QJsonArray::fromStringList(cuentasValor));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

DefTabla DefTabla::Desde_Json(const QByteArray &json)
{
    // Text that is not a JSON object gives an empty object, so the result has no name, fields or
    // indexes; missing keys read as empty, zero or false.
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    DefTabla def;
    def.nombre = o.value("nombre").toString();
    def.descripcion = o.value("descripcion").toString();
    for (const QJsonValue &v : o.value("campos").toArray()) {
        const QJsonObject c = v.toObject();
        def.campos.append({c.value("nombre").toString(), static_cast<TipoCampo>(c.value("tipo").toInt()),
                           c.value("tamano").toInt(), c.value("requerido").toBool()});
    }
    for (const QJsonValue &v : o.value("indices").toArray()) {
        const QJsonObject i = v.toObject();
        DefIndice ind;
        ind.nombre = i.value("nombre").toString();
        for (const QJsonValue &c : i.value("campos").toArray())
            ind.campos << c.toString();
        ind.unico = i.value("unico").toBool();
        ind.sinMayusculas = i.value("sinMayusculas").toBool();
        ind.primario = i.value("primario").toBool();
        ind.conValor = i.value("conValor").toString();
        def.indices.append(ind);
    }
    for (const QJsonValue &v : o.value("trigramas").toArray())
        def.trigramas << v.toString();
    for (const QJsonValue &c : o.value("cuentasValor").toArray())
        def.cuentasValor << c.toString();
    return def;
}
