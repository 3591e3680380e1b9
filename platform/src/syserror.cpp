#include "syserror.h"

#include <cerrno>
#include <cstring>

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
    default:
      // The system's text is in the locale's encoding, UTF-8 here.
      return Utf8ToCp1251(std::strerror(error));
  }
}
