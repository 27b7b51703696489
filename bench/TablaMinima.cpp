// The baseline of the start-up benchmark: a minimal Qt widgets program that
// opens one enciphered SQLCipher table with a key, shows its first 50 rows in
// a QTableView and quits right after the first paint.
// Usage: kq_tabla_minima FILE TABLE, with the key in hex in KQ_CLAVE_HEX.

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

namespace {

class TSalirAlPintar : public QObject {
protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(objeto, evento);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QByteArray clave = QByteArray::fromHex(qgetenv("KQ_CLAVE_HEX"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_key(db, clave.constData(), int(clave.size())) != SQLITE_OK)
        return 1;
    const QByteArray sql = "select * from \"" + QByteArray(argv[2]) + "\" limit 50";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return 1;
    QStandardItemModel modelo(0, sqlite3_column_count(st));
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        modelo.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(sqlite3_column_name(st, c)));
    while (sqlite3_step(st) == SQLITE_ROW) {
        QList<QStandardItem *> fila;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            fila << new QStandardItem(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
        modelo.appendRow(fila);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    QTableView vista;
    vista.setModel(&modelo);
    vista.resize(1024, 700);
    TSalirAlPintar salir;
    vista.viewport()->installEventFilter(&salir);
    vista.show();
    return app.exec();
}
