// KweQuillbook: the diary program's entry.

#include "app/Aplicacion.h"
#include "app/Arranque.h"

int main(int argc, char *argv[])
{
    Instalar_Fin_Inesperado();
    TAplicacion app(argc, argv);
    return Arrancar_KweQuillbook(app, TParametrosArranque::Programa());
}
