#pragma once

#include "grids/BusquedaTexto.h"
#include "widgets/tFormBase.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The text search window. Created once and kept for the whole run, so the
// searched texts and the options stay between searches.
class TFormBuscarTexto : public tFormBase {
    Q_OBJECT

public:
    explicit TFormBuscarTexto(QWidget *owner = nullptr);

    // Shows the window modally over `dataset`; a repeat searches at once.
    // The title names `titulo` in lower case.
    void Buscar(Dataset *dataset, bool repetir, const QString &titulo);
    QString Texto_Buscado() const;
    ResultadoBusqueda Resultado() const { return resultado_; }
    bool Usa_Sql() const { return busqueda_.Uso_Sql(); }

protected:
    void Al_Mostrar() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Crear_Controles();
    void Preparar_Campos();
    void Aceptar();
    void Cancelar();
    void Texto_Cambiado();
    void Campo_Cambiado(int indice);
    OpcionesBusqueda Opciones() const;
    bool Avanzar(int posicion, int maximo);

    QComboBox *cbTextoBuscado_;
    QComboBox *cbCampoBusqueda_;
    QStringList nombresCampos_; // parallel to the field list, after "In all fields"
    QCheckBox *chbTextoExacto_;
    QCheckBox *chbCaseSensitive_;
    QCheckBox *chbBuscarDesdeInicio_;
    QLabel *lblTipoCampo_;
    QProgressBar *progreso_;
    QPushButton *btnAceptar_;
    QPushButton *btnCancelar_;
    QWidget *panel_;

    QPointer<Dataset> dataset_;
    QPointer<Dataset> ultimo_;
    bool repetir_ = false;
    bool cancelado_ = false;
    bool ocupado_ = false;
    ResultadoBusqueda resultado_ = ResultadoBusqueda::NoEncontrado;
    BusquedaTexto busqueda_;
};
