#pragma once

#include "widgets/tFormMdi.h"

#include <memory>

class ModeloDataset;
class QTableView;
class QToolBar;
class TFormEditarAuxiliar;

// The base of the look-up list windows (groups, countries, contacts): a
// module window shown modally over its function's shared table, with the
// record count, the shared edit tool bar and menu, and the record commands
// answered by the list's editor.
class TFormListaAuxiliar : public tFormMdi {
    Q_OBJECT

public:
    TFormListaAuxiliar(QWidget *owner, TFuncion funcion, const char *nombre);
    ~TFormListaAuxiliar() override;

    void Atender_Comando(int comando, qint64 p1, qint64 p2) override;
    QTableView *Tabla() const { return grid_; }

protected:
    virtual std::unique_ptr<TFormEditarAuxiliar> Crear_Editor() = 0;
    // The grid's columns in order, with their widths; the others are hidden.
    virtual QList<QPair<QString, int>> Columnas() const = 0;
    // After a record command.
    virtual void Despues_Comando() {}
    // The tool bar's place for a window's own entries, after the count panel.
    QToolBar *Barra_Edicion() const { return barra_; }

    bool Atiende(int comando, qint64 p1) const override;
    void Al_Mostrar() override;
    void Al_Cerrar() override;
    bool Dataset_Abierto() const override;
    int Registros_Dataset() const override;
    void Refrescar_Manteniendo_Posicion() override;

private:
    void Crear_Barra();
    void Preparar_Columnas();
    void Comando_Registro(int comando);
    void Mostrar_Actual();

    QTableView *grid_;
    ModeloDataset *modelo_;
    QToolBar *barra_ = nullptr;
    std::unique_ptr<TFormEditarAuxiliar> editor_;
};
