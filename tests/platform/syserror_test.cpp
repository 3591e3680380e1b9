#include <gtest/gtest.h>

#include <sys/resource.h>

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
  };
  for (const auto& c : cases) EXPECT_EQ(SystemErrorText(c.error), c.text) << c.error;
  EXPECT_EQ(SystemErrorText(EIO), Utf8ToCp1251(std::strerror(EIO)));
}

// A file too large is the disk's only where the process has no limit of a
// file's size; under one, the limit is named as the program's, with its size.
TEST(SystemErrorText, AFileBeyondTheProcesssLimitNamesTheLimit) {
  struct rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct {
    rlim_t bytes;
    const char* text;
  } cases[] = {
      {64, "превышен предел размера файла, заданный для процесса программы (64 байта)"},
      {8192, "превышен предел размера файла, заданный для процесса программы (8192 байта)"},
      {4096, "превышен предел размера файла, заданный для процесса программы (4096 байт)"},
      {1000011, "превышен предел размера файла, заданный для процесса программы (1000011 байт)"},
      {RLIM_INFINITY, "файл слишком велик для этого диска"},
  };
  for (const auto& c : cases) {
    if (c.bytes > limit.rlim_max) continue;  // a limit above the hard one cannot be set
    struct rlimit now = limit;
    now.rlim_cur = c.bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &now), 0);
    const std::string text = SystemErrorText(EFBIG);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_EQ(text, c.text) << c.bytes;
  }
}
