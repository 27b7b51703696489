#include "widgets/CursorEspera.h"

#include <QCursor>
#include <QGuiApplication>
#include <QList>

namespace {

constexpr int kMaxGuardados = 20;

QList<Qt::CursorShape> &Guardados()
{
    static QList<Qt::CursorShape> guardados;
    return guardados;
}

// The stack keeps at most one application override cursor of its own; the arrow means none.
void Mostrar(Qt::CursorShape cursor)
{
    const bool hayOtro = QGuiApplication::overrideCursor() != nullptr;
    if (cursor == Qt::ArrowCursor) {
        if (hayOtro)
            QGuiApplication::restoreOverrideCursor();
    } else if (hayOtro) {
        QGuiApplication::changeOverrideCursor(QCursor(cursor));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(cursor));
    }
}

} // namespace

Qt::CursorShape Cursor_Actual()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

int Cursores_Guardados()
{
    return int(Guardados().size());
}

void Cursor_Espera(Qt::CursorShape cursor)
{
    if (Guardados().size() >= kMaxGuardados)
        return;
    Guardados().append(Cursor_Actual());
    Mostrar(cursor);
}

void Restaurar_Cursor()
{
    Mostrar(Guardados().isEmpty() ? Qt::ArrowCursor : Guardados().takeLast());
}

void Reiniciar_Cursor(Qt::CursorShape cursor)
{
    Guardados().clear();
    Mostrar(cursor);
}

TCursorEspera::TCursorEspera(Qt::CursorShape cursor) : guardado_(Cursores_Guardados() < kMaxGuardados)
{
    Cursor_Espera(cursor);
}

TCursorEspera::~TCursorEspera()
{
    // A push refused at the limit must not pop someone else's cursor.
    if (guardado_)
        Restaurar_Cursor();
}
