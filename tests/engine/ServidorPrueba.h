#pragma once

#include "engine/Sesion.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QUuid>

// A fresh database on the tests' PostgreSQL cluster (CTest fixture "pg"),
// dropped again when the object goes away.
class ServidorPrueba {
public:
    ServidorPrueba()
    {
        admin_ = Conninfo_Admin();
        if (admin_.isEmpty())
            return;
        nombre_ = QStringLiteral("kq_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        Sesion s;
        s.Abrir_Servidor(admin_);
        s.Ejecutar(QStringLiteral("create database ") + nombre_);
        conninfo_ = admin_;
        conninfo_.replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + nombre_);
    }
    ~ServidorPrueba()
    {
        if (nombre_.isEmpty())
            return;
        try {
            Sesion s;
            s.Abrir_Servidor(admin_);
            s.Ejecutar(QStringLiteral("drop database if exists %1 with (force)").arg(nombre_));
        } catch (...) {
            // The cluster is thrown away after the run anyway.
        }
    }
    bool Disponible() const { return !conninfo_.isEmpty(); }
    QString Conninfo() const { return conninfo_; }
    QString Base() const { return nombre_; }
    // The settings of the conninfo (host, port, user, password, ...).
    QHash<QString, QString> Valores() const
    {
        QHash<QString, QString> r;
        for (const auto &par : conninfo_.split(' ', Qt::SkipEmptyParts))
            r.insert(par.section('=', 0, 0), par.section('=', 1));
        return r;
    }

    // Superuser conninfo written by scripts/pg-cluster; empty when there is none.
    static QString Conninfo_Admin()
    {
        QFile f(qEnvironmentVariable("KQ_PG_CONNINFO_FILE"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).trimmed();
    }

private:
    QString admin_, conninfo_, nombre_;
};
