#include "syserror.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include "bytestext.h"
#include "codepage.h"

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "на диске нет места";
    case EROFS:
      return "диск или папка доступны только для чтения";
    case EACCES:
    case EPERM:
      return "нет прав доступа";
    case ENOENT:
      return "нет такого файла или папки";
    case ENAMETOOLONG:
      return "слишком длинное имя файла";
    case EISDIR:
      return "это папка, а не файл";
    case EINVAL:
      return "недопустимое имя файла или действие с ним";
    case ENOTDIR:
      return "часть пути не является папкой";
    case ELOOP:
      return "в пути слишком много символических ссылок (возможно, они ведут по кругу)";
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case EFBIG: {
      // The size a process may give a file is limited for the process
      // itself (ulimit -f); only without such a limit is it the disk's.
      struct rlimit limit;
      if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return "превышен предел размера файла, заданный для процесса программы (" +
               BytesText(static_cast<unsigned long long>(limit.rlim_cur)) + ")";
      return "файл слишком велик для этого диска";
    }
    default:
      // The system's text is in the locale's encoding, UTF-8 here.
      return Utf8ToCp1251(std::strerror(error));
  }
}
