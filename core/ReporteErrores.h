#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>

// The error reporter: turns every exception into one message worded for the user
// and one entry of the error log in the base folder. The message and the retry
// question go through TCanalAvisos; one instance serves the whole run.
class tExcepcion {
public:
    // 1 system or file error, 2 framework database error, 3 database engine error.
    enum TTipo { Ninguno = 0, Sistema = 1, BaseDatos = 2, MotorBd = 3 };
    // Answers true when it has handled the exception itself.
    using TFiltro = std::function<bool(const std::exception &)>;

    void Reportar_Excepcion(const std::exception &e, const QString &contexto = {});
    // Writes a log entry with the text as the user's message; false when the
    // entry could not be written.
    bool Registrar_Error(const QString &texto);

    void Instalar_Filtro(TFiltro filtro) { filtro_ = std::move(filtro); }
    void Fijar_Registrar_En_Fichero(bool registrar) { registrarEnFichero_ = registrar; }
    // By default the log is in the base folder, named after the executable.
    void Fijar_Fichero_Errores(const QString &fichero) { fichero_ = fichero; }
    QString Fichero_Errores() const;
    void Fijar_Reloj(std::function<QDateTime()> reloj) { reloj_ = std::move(reloj); }

    // "KweQuillbook" gives "Kwequillbook_errores.txt".
    static QString Nombre_Fichero_Errores(const QString &nombreEjecutable);
    // The message for the user, without the context line.
    static QString Texto_Error(int tipo, int codigo, const QString &mensaje);
    // The program's explanation of an engine error code; empty for an unknown one.
    static QString Explicacion_Motor(int codigo);

    static tExcepcion &Instancia();

private:
    void Clasificar(const std::exception &e, const QString &contexto);
    QString Entrada(const QString &texto) const;
    bool Escribir(const QByteArray &entrada) const;

    int tipo_ = Ninguno;
    qint32 codigo_ = 0;
    QString contexto_;
    QString mensaje_;
    bool registrarEnFichero_ = true;
    TFiltro filtro_;
    QString fichero_;
    std::function<QDateTime()> reloj_ = [] { return QDateTime::currentDateTime(); };
};

void Reportar_Excepcion(const std::exception &e, const QString &contexto = {});
void Registrar_Error(const QString &texto);
