#pragma once

#include <csignal>
#include <sys/resource.h>

/** While it exists no write of this process reaches beyond the given file size, as on a
    full disk; the write fails instead of raising SIGXFSZ. Works for root too, whom file
    rights do not stop. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t maximumBytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limited = previous;
        limited.rlim_cur = maximumBytes;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
