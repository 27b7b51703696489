#pragma once

#include "grids/ConsultaLocalizar.h"
#include "widgets/tFormBase.h"

#include <QTimer>

class ModeloDataset;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The locate window: the module's records by their text field in a list that
// narrows while the user types. Made for one use.
class TFormLocalizarRegistro : public tFormBase {
    Q_OBJECT

public:
    TFormLocalizarRegistro(Sesion *sesion, const QString &plural, const ParametrosLocalizar &parametros,
                           const QString &etiqueta, QWidget *owner = nullptr);
    ~TFormLocalizarRegistro() override;

    // Runs the window modally; the key of the accepted record, else -1.
    qint64 Ejecutar();
    int Registros_Mostrados() const;

protected:
    void Al_Mostrar() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Crear_Controles(const QString &etiqueta);
    void Filtrar();
    void Mostrar_Cuenta();
    void Aceptar();
    int Columna_Texto() const;

    ConsultaLocalizar consulta_;
    QString campoTexto_;
    QString etiqueta_;
    ModeloDataset *modelo_ = nullptr;
    QLineEdit *edtTexto_;
    QTableView *grid_;
    QLabel *lblNumReg_;
    QPushButton *btnAceptar_;
    QPushButton *btnCancelar_;
    QTimer temporizador_;
    qint64 clave_ = -1;
};
