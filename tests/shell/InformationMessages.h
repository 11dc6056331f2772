#pragma once

#include <QString>

// The texts the main window's two information messages must show, three lines each.
inline const QString resumoDaSeguranca = QStringLiteral(
    "Os arquivos ainda não foram atualizados.\r"
    "Esta aplicação será realizada ao final do mês em exercício.\r"
    "atualização do Programa está prevista para 4 meses após a utilização do sistema.");
inline const QString atualizacaoViaWeb = QStringLiteral(
    "Este programa fará suas atualizações sem custo adcional.\r"
    "Basta você ter uma placa de Modem e uma linha de telefone.\r"
    "atualização do Programa está prevista para 4 meses após a utilização do sistema.");
