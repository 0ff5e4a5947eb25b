# Writes OUT, the header that names the source revision a build was made from (the date and short hash of the
# checkout's last commit), and leaves it untouched when the revision is the same, so nothing is compiled again.
execute_process(COMMAND git -C ${SOURCE} log -1 --format=%cd\ %h --date=short
                OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed)
  set(revision "")
endif()
file(WRITE ${OUT}.new "#pragma once\n#define KVX_RELEASE_REVISION \"${revision}\"\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
