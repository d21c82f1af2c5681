// The program ziduriv: starts on the site named by ConfLoc.ini beside it and
// opens the main window; a failed start-up ends the program after its message.
#include "app/inicio.h"
#include "app/principal.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ziduriv"));
    TInicio inicio;
    if (!inicio.Executa())
        return inicio.LoginAbandonado() ? 0 : 1;
    TFPrincipal janela(inicio);
    janela.showMaximized();
    return app.exec();
}
