#pragma once

#include "engine/Campo.h"
#include "engine/DefTabla.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class EMotorBd;
class Sesion;

enum class EstadoDataset { Inactivo, Navegacion, Edicion, Insercion, Calculo };

// What an edit, post or delete error handler answers.
enum class AccionError { Fallar, Abortar, Reintentar };

struct OpcionesLocalizar {
    bool sinMayusculas = false; // compare without regard to case
    bool parcial = false;       // the value is a prefix of the field's text
};

// A table or an SQL query with a cursor over its rows, like the datasets the
// program's windows work with. Results are read in windows of rows by key, so
// large tables are never loaded whole. A live result (a table, or a query on
// one table that returns its key) writes edits back with pessimistic record
// locks and strict change detection; a canned result keeps its rows and edits
// in memory.
class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(Sesion *sesion, QObject *parent = nullptr);
    ~Dataset() override;

    Sesion *Sesion_Dataset() const;
    void Poner_Sesion(Sesion *sesion);

    // Source: a table (with an optional index for the order) or an SQL text.
    void Poner_Tabla(const QString &tabla, const QString &indice = {});
    void Poner_Sql(const QString &sql);
    QString Tabla() const; // the table written to (for a query, its first table)
    QString Sql() const;
    bool Es_Consulta() const;
    QString Indice() const;
    void Poner_Indice(const QString &indice);
    void Poner_Vivo(bool vivo); // request a live result (queries)
    bool Vivo() const;         // the open result is live
    void Poner_Exclusivo(bool exclusivo);
    void Poner_SoloLectura(bool soloLectura);
    bool SoloLectura() const;
    void Poner_CopiarAlAnadir(bool copiar);
    bool CopiarAlAnadir() const;
    bool Anadiendo_Copia() const; // the insert in progress copied a record
    int FilasVentana = 200;       // rows per fetch window

    // Fields. Without fields added before opening, every column becomes one.
    Campo *Agregar_Campo(const QString &nombre, TipoCampo tipo, int tamano = 0);
    Campo *Campo_Por_Nombre(const QString &nombre) const; // throws when absent
    Campo *Buscar_Campo(const QString &nombre) const;     // nullptr when absent
    const QList<Campo *> &Campos() const;
    void Borrar_Campos();

    // Filter in the program's syntax ("pFuncion = 14", "Upper(sNombre) like ?").
    // Values from user input go in `parametros`, bound to the "?" in order;
    // the text itself is written by the program.
    void Poner_Filtro(const QString &filtro, const QVariantList &parametros = {});
    QString Filtro() const;
    QVariantList Parametros_Filtro() const;
    void Poner_Filtrado(bool filtrado);
    bool Filtrado() const;

    void Abrir();
    void Cerrar();
    bool Activo() const;
    EstadoDataset Estado() const;
    void Refrescar(); // re-reads the rows and keeps the current record

    // Cursor.
    void Primero();
    void Anterior();
    void Siguiente();
    void Ultimo();
    void Mover_A(int fila);
    int Fila() const; // 0-based; -1 when empty; counted when Fila_Vista is an estimate
    // The row the views show the cursor on: after a locate far from both ends
    // of a large result, an estimate until Fila() counts it.
    int Fila_Vista() const;
    int Num_Registros() const;             // kept count of the table, or counted in SQL
    // Counts the rows on a session of another thread; Num_Registros_Listo
    // brings the answer (at once when it is already known).
    void Contar_En_Segundo_Plano();
    int Filas_Hasta(int filas) const;      // rows up to `filas`, reading no further
    bool Bof() const;
    bool Eof() const;
    bool Vacio() const;
    bool Localizar(const QStringList &campos, const QVariantList &valores,
                   OpcionesLocalizar opciones = {});
    bool Localizar(const QString &campo, const QVariant &valor, OpcionesLocalizar opciones = {});
    QVariant Marcador() const;
    bool Marcador_Valido(const QVariant &marcador) const;
    void Ir_A_Marcador(const QVariant &marcador);

    // Editing.
    bool Editar(); // false when an error handler aborted
    void Insertar();
    void Anadir();
    bool Grabar();
    void Cancelar();
    bool Borrar();

    // Rows for views that do not move the cursor (the Qt model).
    QVariant Valor_Fila(int fila, int campo);

    // Controls: while disabled no row notifications reach the views.
    void Desactivar_Controles();
    void Activar_Controles();
    bool Controles_Desactivados() const;

    // Events, run in the framework's order.
    using Evento = std::function<void(Dataset &)>;
    using EventoError = std::function<AccionError(Dataset &, const EMotorBd &)>;
    Evento BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Evento BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, OnNewRecord;
    Evento BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Evento BeforeDelete, AfterDelete, AfterScroll, AfterRefresh, OnCalcFields;
    EventoError OnEditError, OnPostError, OnDeleteError;

signals:
    void Datos_Cambiados();            // rows re-read, added or removed
    void Fila_Cambiada(int fila);      // one row's values changed
    void Posicion_Cambiada(int fila);  // the cursor moved
    void Num_Registros_Listo(int registros);

private:
    friend class Campo;
    QVariant Valor_Actual(const Campo *campo) const;
    void Poner_Valor_Actual(Campo *campo, const QVariant &valor);
    void Leer_Resultado();
    void Crear_Campos_Auto();
    QVariantList Fila_Resultado(int fila);
    QVariantList Valores_Fila(int fila);
    void Cargar_Actual();
    void Mover(int fila);
    QVariantList Fila_Tabla(qint64 clave, QVariantList *crudos = nullptr);
    void Comprobar_Cambios(qint64 clave);
    void Escribir();
    QVariantList Actualizar(const QStringList &columnas, QVariantList parametros);
    qint64 Clave_Actual() const;
    bool Con_Errores(const EventoError &evento, const std::function<void()> &accion, bool *abortado);
    void Evento_(const Evento &evento) { if (evento) evento(*this); }

    struct Impl;
    std::unique_ptr<Impl> d;
};
