#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class tInfocxGrid;
struct TColumnaVista;

// Writes every record of a grid view to a file, groups expanded (a group
// row before the rows of each group), in the view's visible columns and
// order: text (each value in double quotes, ";" between values), HTML, XML
// or an Excel 97-2003 workbook. The view's cursor does not move.
class ExportarVista {
public:
    enum class Formato { Texto, Html, Xml, Excel };
    // One row of the view: a group row (one text; its values are the group
    // path, one value per grouping level) or the values of a record.
    struct Fila {
        bool grupo = false;
        QStringList textos;
        QVariantList valores;
    };
    // Every row of the view, read through a dataset of its own; the visible
    // columns in display order go to `columnas`. Throws on engine errors.
    static QList<Fila> Leer_Filas(const tInfocxGrid &info, QList<const TColumnaVista *> *columnas);
    static bool Exportar(const tInfocxGrid &info, Formato formato, const QString &ruta, QString &error);
    // The save dialog's filter and default suffix of each format.
    static QString Filtro(Formato formato);
    static QString Extension(Formato formato);
};
