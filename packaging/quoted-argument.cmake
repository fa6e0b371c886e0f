# pi_quoted_argument(<out> <value>): <value> written as a CMake quoted
# argument that a script including it reads back byte for byte: the
# backslash, the quote and `$` escaped, and the line breaks as `\n` and `\r`
# (CMake's parser would turn a CR LF between brackets into LF). A `;` in it
# stays one, the argument being quoted.
function(pi_quoted_argument out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "$" "\\$" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
