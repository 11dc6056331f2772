// Stands in for the Paradox reader in tests: what it does depends on the name of the file it is
// given. "crash" ends it with a fault, "hang" never ends it, "cut" writes the start of a table and
// stops as if the parser had died halfway, "garbage" writes something that is no table at all.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char *argv[])
{
    const char *file = argc > 1 ? argv[1] : "";
    if (std::strstr(file, "crash"))
        std::abort();
    if (std::strstr(file, "hang")) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (std::strstr(file, "cut")) {
        std::puts("{\"tabela\":\"TblBanco.DB\",\"paginaDeCodigo\":1252,\"registros\":3}");
        std::puts("[1,\"Banco\",null,null,null,null,null]");
        return 0;
    }
    std::puts("\x01\x02 nada disto é uma tabela");
    return 0;
}
