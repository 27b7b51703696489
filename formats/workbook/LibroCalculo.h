#pragma once

#include "formats/workbook/EstiloCelda.h"
#include "formats/workbook/HojaCalculo.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

// A workbook: sheets, the shared list of cell styles, recalculation and an
// undo history in which every change is recorded. Changes made between
// Iniciar_Accion and Terminar_Accion undo as one.
class TLibroCalculo {
public:
    TLibroCalculo();

    // Replaces everything (a file was read); the history is cleared.
    void Cargar(QList<THojaCalculo> hojas, QList<TEstiloCelda> estilos);
    // One empty sheet with that name.
    void Vaciar(const QString &nombreHoja = QStringLiteral("Sheet1"));

    int Num_Hojas() const { return int(hojas_.size()); }
    const THojaCalculo &Hoja(int i) const { return hojas_.at(i); }
    const QList<THojaCalculo> &Hojas() const { return hojas_; }
    int Indice_Hoja(const QString &nombre) const;
    const QList<TEstiloCelda> &Estilos() const { return estilos_; }
    const TEstiloCelda &Estilo(int indice) const { return estilos_.at(indice); }
    const TEstiloCelda &Estilo_Celda(int hoja, int fila, int col) const;
    // The index of that style, added to the list when new.
    int Indice_Estilo(const TEstiloCelda &e);
    TValorCelda Valor(int hoja, int fila, int col) const;

    // Cell contents. Establecer_Entrada reads text as typed: "=…" is a
    // formula, then numbers, TRUE/FALSE, error names, else text. A formula
    // that does not parse is refused (false, reason in `error`).
    bool Establecer_Entrada(int hoja, int fila, int col, const QString &texto, QString *error = nullptr);
    void Establecer_Valor(int hoja, int fila, int col, const TValorCelda &v);
    bool Establecer_Formula(int hoja, int fila, int col, const QString &formula, QString *error = nullptr);
    void Borrar(int hoja, const TRango &r);
    // Applies `cambio` to the style of every cell of the range.
    void Cambiar_Estilo(int hoja, const TRango &r, const std::function<void(TEstiloCelda &)> &cambio);
    // A copy of the source cell to the target, relative references moved.
    void Copiar_Celda(int hoja, int filaOrigen, int colOrigen, int filaDestino, int colDestino);

    // Sheet layout.
    void Combinar(int hoja, const TRango &r);
    void Separar(int hoja, const TRango &r);
    void Establecer_Ancho(int hoja, int col, int ancho256);
    void Establecer_Alto(int hoja, int fila, int altoTwips);
    void Establecer_Defectos(int hoja, int anchoCaracteres, int altoTwips);
    void Ocultar_Columnas(int hoja, int desde, int hasta, bool ocultar);
    void Ocultar_Filas(int hoja, int desde, int hasta, bool ocultar);
    void Establecer_Area_Impresion(int hoja, const std::optional<TRango> &r);
    // Keeps that many top rows and left columns in view (0 and 0 unfreezes).
    void Inmovilizar(int hoja, int filas, int columnas);

    // Whole rows or columns inserted (cuantos > 0) or deleted (cuantos < 0);
    // with a band only those cells shift (insert/delete cells).
    void Cambiar_Lineas(int hoja, bool filas, int desde, int cuantos);
    void Desplazar_Celdas(int hoja, const TRango &r, bool haciaAbajo, bool insertar);

    int Agregar_Hoja(const QString &nombre);
    void Eliminar_Hoja(int hoja);
    bool Renombrar_Hoja(int hoja, const QString &nombre);
    void Mover_Hoja(int desde, int hasta);

    // Undo history.
    void Iniciar_Accion(const QString &descripcion);
    void Terminar_Accion();
    bool Puede_Deshacer() const { return !deshacer_.isEmpty(); }
    bool Puede_Rehacer() const { return !rehacer_.isEmpty(); }
    QStringList Historial_Deshacer() const;
    QStringList Historial_Rehacer() const;
    void Deshacer();
    void Rehacer();
    void Limpiar_Historial();
    void Establecer_Limite_Historial(int n) { limite_ = n; }

    void Recalcular();
    bool Recalculo_Automatico() const { return automatico_; }
    void Establecer_Recalculo_Automatico(bool si) { automatico_ = si; }

    // Called after every change with its description.
    std::function<void(const QString &)> Al_Cambiar;

private:
    struct TPaso {
        bool estructura = false;
        int hoja = 0;
        quint32 clave = 0;
        std::optional<TCelda> antes, despues;
        QList<THojaCalculo> hojasAntes, hojasDespues;
    };
    struct TAccion {
        QString descripcion;
        QList<TPaso> pasos;
    };

    QList<THojaCalculo> hojas_;
    QList<TEstiloCelda> estilos_;
    QHash<TEstiloCelda, int> indiceEstilos_;
    QList<TAccion> deshacer_, rehacer_;
    std::optional<TAccion> abierta_;
    int anidamiento_ = 0;
    int limite_ = 100;
    bool automatico_ = true;
    QSet<quint64> cambiadas_;
    bool estructuraCambiada_ = false;

    void Poner_Celda(int hoja, quint32 clave, const std::optional<TCelda> &celda);
    void Cambio_Estructura(const QString &descripcion, const std::function<void()> &cambio);
    void Cerrar_Paso(const QString &descripcion);
    void Aplicar(const TAccion &a, bool atras);
    void Pasar_Accion(QList<TAccion> &desde, QList<TAccion> &hacia, bool atras);
    static QStringList Descripciones(const QList<TAccion> &pila);
    void Recalcular_Pendiente();
};
