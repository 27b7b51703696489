#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

class Dataset;
class Sesion;

// What the locate list is built from: the module's table, its text and key
// fields, and the module's own filter and condition (program text; values from
// the user are bound).
struct ParametrosLocalizar {
    QString tabla;
    QString campoTexto = QStringLiteral("sNombre");
    QString campoClave = QStringLiteral("Id");
    QString filtro; // the module dataset's filter, only when it is active
    QVariantList parametrosFiltro;
    QString condicion; // the module query's condition, without "where"
};

// The locate list: the module's records by their text field, ordered by it
// without regard to case, narrowed by the typed text. It is a live query read
// in key windows, so large tables are never loaded whole.
class ConsultaLocalizar {
public:
    ConsultaLocalizar(Sesion *sesion, ParametrosLocalizar parametros);
    ~ConsultaLocalizar();

    static QString Sql(const ParametrosLocalizar &p);
    // Typing pause before the list is narrowed.
    int Retardo_Ms() const;

    void Abrir();
    // Keeps the records whose text field contains `texto` in any case.
    void Filtrar(const QString &texto);
    Dataset *Consulta() const { return consulta_.get(); }
    int Num_Registros() const;
    qint64 Clave(int fila) const; // -1 outside the list

private:
    bool Seleccion_Completa() const;

    ParametrosLocalizar p_;
    std::unique_ptr<Dataset> consulta_;
};
