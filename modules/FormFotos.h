#pragma once

#include "data/ConsultaBdPpal.h"
#include "modules/FormModuloFiltros.h"

#include <functional>

class QComboBox;
class QListView;
class TDelegadoMiniatura;

// The photos module window: the diary entries that have a picture as a wall
// of picture cards over QryFotos, oldest first, opening on the newest. The
// cards' thumbnails are decoded in the background, so a wall of thousands of
// pictures shows at once. It only browses: pictures are changed in the diary.
class TFormFotos : public TFormModuloFiltros {
    Q_OBJECT

public:
    TFormFotos(QWidget *owner, TFormModuloDatos *datos);
    ~TFormFotos() override;

    TFiltrosModulo Filtros() const;
    void Poner_Disposicion(int columnas, int filas);
    int Columnas() const { return columnas_; }
    int Filas() const { return filas_; }
    QSize Tamano_Tarjeta() const;
    QListView *Vista() const { return vista_; }
    TDelegadoMiniatura *Delegado() const { return delegado_; }
    // The hint of the card of row `fila`.
    QString Hint_Tarjeta(int fila);

    // The image viewer on the module's pictures; the shell sets it. Unset,
    // "view images" is disabled.
    static std::function<void(Dataset &)> &Ver_Imagenes();

    void Atender_Comando(int comando, qint64 p1, qint64 p2) override;

protected:
    void Al_Mostrar() override;
    QString Filtro_Modulo() const override;
    QString Sql_Query() const override;
    TBytes<TParamVentanaModulo::Tamano> &Region_Parametros() const override;
    void Restaurar_Parametros() override;
    void Guardar_Parametros(TParamVentanaModulo &p) const override;
    void Tras_Cambio_Datos() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Crear_Barras();
    void Crear_Acciones_Imagenes(QToolBar *barra);
    void Ajustar_Tarjetas();
    void Ir_A(int fila);
    void Pagina(int sentido);

    QListView *vista_;
    TDelegadoMiniatura *delegado_;
    QComboBox *luMiembro_ = nullptr, *luGrupo_ = nullptr, *cbFiltroAnio_ = nullptr;
    QComboBox *cbFilas_ = nullptr, *cbColumnas_ = nullptr;
    QList<QAction *> accionesImagen_;
    int columnas_;
    int filas_;
};
