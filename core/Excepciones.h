#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The exceptions the program raises. The error reporter tells them apart by
// type: engine errors carry the engine's code, framework database errors a
// native code (0 when there is none), file errors the file error code.
class EKwe : public std::exception {
public:
    explicit EKwe(const QString &mensaje) : mensaje_(mensaje), utf8_(mensaje.toUtf8()) {}
    const QString &Mensaje() const { return mensaje_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString mensaje_;
    QByteArray utf8_;
};

class EMotorBd : public EKwe {
public:
    EMotorBd(int codigo, const QString &mensaje) : EKwe(mensaje), codigo_(codigo) {}
    int Codigo() const { return codigo_; }

private:
    int codigo_;
};

class EBaseDatos : public EKwe {
public:
    explicit EBaseDatos(const QString &mensaje, int codigoNativo = 0)
        : EKwe(mensaje), codigoNativo_(codigoNativo) {}
    int CodigoNativo() const { return codigoNativo_; }

private:
    int codigoNativo_;
};

class EFichero : public EKwe {
public:
    EFichero(int codigo, const QString &mensaje) : EKwe(mensaje), codigo_(codigo) {}
    int Codigo() const { return codigo_; }

private:
    int codigo_;
};
