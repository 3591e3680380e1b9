#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "codepage.h"
#include "syserror.h"

TEST(SystemErrorText, TheReasonsAUserMeetsReadInRussianOthersAsTheSystemSaysThem) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {ENOSPC, "на диске нет места"},
      {EROFS, "диск или папка доступны только для чтения"},
      {EACCES, "нет прав доступа"},
      {EPERM, "нет прав доступа"},
      {ENOENT, "нет такого файла или папки"},
      {ENAMETOOLONG, "слишком длинное имя файла"},
      {EISDIR, "это папка, а не файл"},
      {EINVAL, "недопустимое имя файла или действие с ним"},
      {ENOTDIR, "часть пути не является папкой"},
      {ELOOP, "в пути слишком много символических ссылок (возможно, они ведут по кругу)"},
      {EMFILE, "открыто слишком много файлов"},
      {EFBIG, "файл слишком велик для этого диска"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemErrorText(c.error), c.text) << c.error;
  EXPECT_EQ(SystemErrorText(EIO), Utf8ToCp1251(std::strerror(EIO)));
}
