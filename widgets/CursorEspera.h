#pragma once

#include <Qt>

// The wait-cursor stack: up to 20 saved cursors. Code that shows the wait
// cursor restores it on every exit path; TCursorEspera does both.

// The cursor for long database queries.
constexpr Qt::CursorShape kCursorBaseDatos = Qt::BusyCursor;

// Saves the cursor on screen and shows the given one; nothing once 20 are saved.
void Cursor_Espera(Qt::CursorShape cursor = Qt::WaitCursor);
// Shows the last saved cursor and drops it; the default cursor when none is saved.
void Restaurar_Cursor();
// Shows the cursor and forgets every saved one.
void Reiniciar_Cursor(Qt::CursorShape cursor = Qt::ArrowCursor);

Qt::CursorShape Cursor_Actual();
int Cursores_Guardados();

class TCursorEspera {
public:
    explicit TCursorEspera(Qt::CursorShape cursor = Qt::WaitCursor);
    ~TCursorEspera();
    TCursorEspera(const TCursorEspera &) = delete;
    TCursorEspera &operator=(const TCursorEspera &) = delete;

private:
    bool guardado_;
};
