/*
 * Writes each sheet of a workbook as text lines in a fixed order. Each sheet begins with its
 * header and default sizes, then column widths, row heights, sorted hidden columns and rows,
 * merges, the print area and frozen panes. It ends with one tab-separated line per cell.
 * Volcar_Libro appends every sheet to one string through Volcar_Hoja.
 */
#include "formats/workbook/VolcadoLibro.h"

#include <QStringList>
#include <QTextStream>

namespace {
QString Tipo(const TCelda &c)
{
    static const char *const tipos[] = {"blank", "number", "text", "boolean", "error"};
    // The array is indexed by the enum order Vacio, Numero, Texto, Logico, Error, so the names
    // must keep that order.
    return QString::fromLatin1(tipos[int(c.valor.tipo)]);
}

QString Lista_Rangos(const QList<TRango> &l)
{
    QStringList s;
    for (const TRango &r : l)
        s << Direccion_Rango(r);
    return s.join(u' ');
}

void Volcar_Hoja(const TLibroCalculo &libro, const THojaCalculo &h, QString &texto)
{
    QTextStream o(&texto);
    o << "sheet " << h.nombre << '\n';
    o << "  default column width " << h.anchoDefecto << ", default row height " << h.altoDefecto << '\n';
    // Runs of adjacent columns of one width print as one line.
    for (auto it = h.anchos.cbegin(); it != h.anchos.cend();) {
        auto fin = std::next(it);
        // A run grows while the keys are consecutive and the width equals the run's first width.
        // Columns 2, 3 and 4 at width 10 and column 5 at 12 print "C:E width 10" and then "F width
        // 12".
        while (fin != h.anchos.cend() && fin.key() == std::prev(fin).key() + 1 && fin.value() == it.value())
            ++fin;
        const int ultima = std::prev(fin).key();
        o << "  column " << Letras_Columna(it.key())
          << (ultima != it.key() ? u':' + Letras_Columna(ultima) : QString()) << " width " << it.value() << '\n';
        it = fin;
    }
    for (auto it = h.altos.cbegin(); it != h.altos.cend(); ++it)
        o << "  row " << it.key() + 1 << " height " << it.value() << '\n';
    QList<int> ocultas(h.columnasOcultas.begin(), h.columnasOcultas.end());
    // The hidden sets have no order, so sorting keeps the text the same for equal workbooks.
    std::sort(ocultas.begin(), ocultas.end());
    for (int c : ocultas)
        o << "  column " << Letras_Columna(c) << " hidden\n";
    QList<int> filas(h.filasOcultas.begin(), h.filasOcultas.end());
    std::sort(filas.begin(), filas.end());
    for (int f : filas)
        o << "  row " << f + 1 << " hidden\n";
    if (!h.combinadas.isEmpty())
        o << "  merged " << Lista_Rangos(h.combinadas) << '\n';
    if (h.areaImpresion)
        o << "  print area " << Direccion_Rango(*h.areaImpresion) << '\n';
    if (h.filasFijas > 0 || h.columnasFijas > 0)
        o << "  frozen " << h.filasFijas << " rows, " << h.columnasFijas << " columns\n";
    // Cell lines follow the key order of celdas.
    for (auto it = h.celdas.cbegin(); it != h.celdas.cend(); ++it) {
        const TCelda &c = it.value();
        o << "  " << Direccion_A1(Fila_Clave(it.key()), Columna_Clave(it.key())) << '\t' << Tipo(c) << '\t'
          << c.valor.Mostrar() << '\t' << (c.formula ? u'=' + Texto_Formula(*c.formula) : QString()) << '\t'
          << libro.Estilo(c.estilo).Resumen() << '\n';
    }
}

}

QString Volcar_Libro(const TLibroCalculo &libro)
{
    QString texto;
    for (const THojaCalculo &h : libro.Hojas())
        Volcar_Hoja(libro, h, texto);
    return texto;
}
