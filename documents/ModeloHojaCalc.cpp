/*
 * Presents one sheet of a TLibroCalculo as a fixed grid of kMaxFilas by kMaxColumnas cells. data
 * answers the display, edit, font, colour and alignment roles from the workbook's cells and
 * styles. setData hands the entry text to the workbook and then repaints the whole sheet.
 * Poner_Hoja resets the model, while Refrescar and Mostrar_Formulas only signal changed data, so
 * Refrescar moves the sheet index back in range when the workbook has lost sheets.
 */
#include "documents/ModeloHojaCalc.h"

#include "formats/workbook/FormatoNumero.h"

#include <QColor>
#include <QFont>

TModeloHojaCalc::TModeloHojaCalc(TLibroCalculo &libro, QObject *parent) : QAbstractTableModel(parent), libro_(libro) {}

void TModeloHojaCalc::Poner_Hoja(int hoja)
{
    beginResetModel();
    // The index is clamped to the workbook's sheets: with 5 sheets, Poner_Hoja(9) shows sheet 4.
    hoja_ = qBound(0, hoja, libro_.Num_Hojas() - 1);
    endResetModel();
}

void TModeloHojaCalc::Mostrar_Formulas(bool si)
{
    formulas_ = si;
    Refrescar();
}

void TModeloHojaCalc::Refrescar()
{
    // Sheets removed from the workbook can leave hoja_ past the end. The reset to the last sheet
    // already repaints everything, so no dataChanged follows it.
    if (hoja_ >= libro_.Num_Hojas()) {
        Poner_Hoja(libro_.Num_Hojas() - 1);
        return;
    }
    // One signal covers the whole fixed grid, so views repaint every visible cell.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

const TEstiloCelda &TModeloHojaCalc::Estilo(const QModelIndex &indice) const
{
    return libro_.Estilo_Celda(hoja_, indice.row(), indice.column());
}

int TModeloHojaCalc::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : kMaxFilas;
}

int TModeloHojaCalc::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : kMaxColumnas;
}

QVariant TModeloHojaCalc::Alineacion(const QModelIndex &indice) const
{
    const TEstiloCelda &e = Estilo(indice);
    Qt::Alignment h = Qt::AlignLeft;
    switch (e.alineacion) {
    case TEstiloCelda::Alineacion::Centro: h = Qt::AlignHCenter; break;
    case TEstiloCelda::Alineacion::Derecha: h = Qt::AlignRight; break;
    case TEstiloCelda::Alineacion::Justificar: h = Qt::AlignJustify; break;
    // While formulas are shown, numbers fall back to the left like texts.
    case TEstiloCelda::Alineacion::General: {
        // Numbers go right, texts left, Booleans and errors in the middle.
        const TValorCelda v = libro_.Valor(hoja_, indice.row(), indice.column());
        if (v.tipo == TValorCelda::Tipo::Numero && !formulas_)
            h = Qt::AlignRight;
        else if (v.tipo == TValorCelda::Tipo::Logico || v.tipo == TValorCelda::Tipo::Error)
            h = Qt::AlignHCenter;
        break;
    }
    default: break;
    }
    // Any vertical setting other than top or centre aligns to the bottom.
    const Qt::Alignment v = e.vertical == TEstiloCelda::AlineacionVertical::Arriba   ? Qt::AlignTop
                            : e.vertical == TEstiloCelda::AlineacionVertical::Centro ? Qt::AlignVCenter
                                                                                     : Qt::AlignBottom;
    return QVariant::fromValue(h | v);
}

QVariant TModeloHojaCalc::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid())
        return {};
    const int f = indice.row(), c = indice.column();
    switch (rol) {
    case Qt::DisplayRole: {
        const TCelda *celda = libro_.Hoja(hoja_).Celda(f, c);
        if (!celda)
            return {};
        // In formula mode only cells that hold a formula show their entry text; the other cells
        // keep their formatted value.
        if (formulas_ && celda->Tiene_Formula())
            return celda->Texto_Entrada();
        return Mostrar_Con_Formato(celda->valor, libro_.Estilo(celda->estilo).formato);
    }
    case Qt::EditRole: {
        const TCelda *celda = libro_.Hoja(hoja_).Celda(f, c);
        return celda ? celda->Texto_Entrada() : QString();
    }
    case Qt::FontRole: {
        const TEstiloCelda &e = Estilo(indice);
        QFont fuente(e.fuente);
        // Sizes are stored in tenths of a point, so 105 gives 10.5 pt.
        fuente.setPointSizeF(e.tamanoDecimas / 10.0);
        fuente.setBold(e.negrita);
        fuente.setItalic(e.cursiva);
        fuente.setUnderline(e.subrayado);
        fuente.setStrikeOut(e.tachado);
        return fuente;
    }
    case Qt::ForegroundRole: {
        const TColor color = Estilo(indice).color;
        // kColorAuto returns no value, so the view's own palette colour is used.
        return color == kColorAuto ? QVariant() : QVariant(QColor::fromRgb(color));
    }
    case Qt::BackgroundRole: {
        const TColor color = Estilo(indice).relleno;
        return color == kColorAuto ? QVariant() : QVariant(QColor::fromRgb(color));
    }
    case Qt::TextAlignmentRole:
        return Alineacion(indice);
    default:
        return {};
    }
}

bool TModeloHojaCalc::setData(const QModelIndex &indice, const QVariant &valor, int rol)
{
    if (!indice.isValid() || rol != Qt::EditRole || soloLectura_)
        return false;
    // An edit that leaves the entry text unchanged is accepted without touching the workbook, so
    // no recalculation or repaint happens.
    if (valor.toString() == data(indice, Qt::EditRole).toString())
        return true;
    // On a refused entry, the workbook's message is kept for Ultimo_Error and signalled, and the
    // edit reports failure to the view.
    if (!libro_.Establecer_Entrada(hoja_, indice.row(), indice.column(), valor.toString(), &ultimoError_)) {
        emit Entrada_Rechazada(ultimoError_);
        return false;
    }
    ultimoError_.clear();
    // A recalculation may change any cell.
    Refrescar();
    return true;
}

Qt::ItemFlags TModeloHojaCalc::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    if (!soloLectura_)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TModeloHojaCalc::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    // Columns are headed by letters from Letras_Columna, and rows by 1-based numbers.
    return orientacion == Qt::Horizontal ? Letras_Columna(seccion) : QString::number(seccion + 1);
}
