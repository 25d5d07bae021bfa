#!/usr/bin/env bash
# own-names.sh <nm> <include dir> <library>... -- <C++ compiler> [its flags]...
# Every external name that the installed static libraries define is one that a user's program
# may not define itself for another reason: a name that the installed headers declare (the
# platform's and the framework's API), a name inside the libraries' own internal namespace
# (KadrantInternal, which the backends' and the core's internal headers open), or a name of
# what they are built on (the C++ library's std, Qt's Q... classes, the names reserved to the
# compiler); and main, which libkadrant_platform_main is there to define. Any other global name
# would meet a user's own name of the same spelling: the link fails on two definitions, or one of
# them silently stands for both (inline functions, templates, vtables).
#
# The names the headers declare are the top-level declarations of a file that includes every
# installed header, as clang reads it (-ast-list): the headers' own and those of the system
# headers they include (a program meets those anyway). Clang reads them for the target of the
# libraries' compiler, with that compiler's own include folders (its C++ library, a cross
# compiler's system headers), so that they read as they do there.
#   own-names.sh nm include/kadrant lib/libkadrant_*.a -- c++ -std=c++20
#   own-names.sh x86_64-w64-mingw32-nm ... -- x86_64-w64-mingw32-g++ -std=c++20
set -eu
nm=$1 include=$(readlink -f "$2")
shift 2
libraries=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  libraries+=("$1")
  shift
done
[ $# -gt 1 ] || { echo "usage: own-names.sh <nm> <include dir> <library>... -- <C++ compiler> [flags]..." >&2; exit 2; }
shift
compiler=$1
shift
flags=("$@")
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/own-names.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Clang, for the compiler's target, with its include folders in its order; GCC's own folder of
# built-in headers (intrinsics, the fixed headers) gives way to clang's own.
target=$("$compiler" -dumpmachine) || fail "$compiler does not run"
mapfile -t folders < <("$compiler" "${flags[@]}" -E -x c++ -v - </dev/null 2>&1 |
  sed -n '/^#include <...> search starts here:/,/^End of search list/{s/^ //p}' | sed '/^End of/d')
[ ${#folders[@]} -gt 0 ] || fail "$compiler names no include folders"
clang=(clang++ --target="$target" -nostdinc "${flags[@]}")
builtins=$(clang++ -print-resource-dir)/include
for folder in "${folders[@]}"; do
  folder=$(readlink -f "$folder")
  case "$folder" in
    */lib/gcc/*/include-fixed) ;;
    */lib/gcc/*/include) clang+=(-isystem "$builtins") ;;
    *) clang+=(-isystem "$folder") ;;
  esac
done

mapfile -t headers < <(cd "$include" && find . -name '*.h' | sed 's@^\./@@' | sort)
[ ${#headers[@]} -gt 0 ] || fail "no headers in $include"
printf '#include "%s"\n' "${headers[@]}" >"$work/all.cpp"
"${clang[@]}" -fsyntax-only -Xclang -ast-list -I "$include" "$work/all.cpp" >"$work/names" 2>"$work/errors" ||
  { cat "$work/errors" >&2; fail "the headers in $include do not compile"; }
sed -E 's/::.*//; /^$/d' "$work/names" | sort -u >"$work/declared"
grep -qx TForm "$work/declared" || fail "the headers in $include do not declare TForm"

status=0
for library in "${libraries[@]}"; do
  [ -f "$library" ] || fail "no library $library"
  # Each defined external symbol, demangled, and every name in it that is not inside another
  # (the first scope of each qualified name: of the entity, of its template arguments, of its
  # parameters' types), less the words of the C++ language and of the demangler.
  "$nm" -g --defined-only -C "$library" >"$work/symbols" || fail "$nm cannot read $library"
  perl -e '
    my ($declared, $library) = @ARGV;
    open(my $in, "<", $declared) or die;
    my %ok = map { chomp; ($_ => 1) } <$in>;
    # The namespace of the libraries, what they are built on, and main.
    $ok{$_} = 1 for qw(KadrantInternal std QtPrivate main);
    my %word = map { ($_ => 1) } qw(void bool char wchar_t char8_t char16_t char32_t short int long
      signed unsigned float double const volatile auto decltype operator new delete lambda
      anonymous namespace vtable VTT typeinfo name for to guard variable non virtual thunk
      covariant return construction reference temporary TLS init wrapper function nullptr
      true false __int128 __float128 unnamed type template parameter object hidden alias);
    my ($symbols, $bad) = (0, 0);
    open(my $nm, "<", "$ARGV[2]") or die;
    while (<$nm>) {
      chomp;
      next unless /^\S*\s+([A-Za-z])\s+(.+)$/;
      my ($type, $name) = ($1, $2);
      # The unwinder'"'"'s hidden references to a personality routine or a type (one per object),
      # and the Windows import and COMDAT helpers.
      next if $name =~ /^(DW\.ref\.|\.refptr\.|\.weak\.|__imp_)/;
      $symbols++;
      (my $text = $name) =~ s/\[abi:[^\]]*\]//g;
      my %seen;
      for my $outer ($text =~ /(?<![\w:.~])([A-Za-z_]\w*)/g) {
        next if $word{$outer} || $ok{$outer} || $seen{$outer}++;
        next if $outer =~ /^(Q[A-Z]\w*|qt_\w+)$/;
        # Names reserved to the compiler and its libraries (its helpers, what the sanitizers add
        # for each global), which a program may not spell.
        next if $outer =~ /^(__|_[A-Z])/;
        print STDERR "FAIL: $library defines the global name $outer, which no installed header declares: $name ($type)\n";
        $bad++;
      }
    }
    print "$library: $symbols external symbols checked\n";
    exit($bad ? 1 : 0);' "$work/declared" "$(basename "$library")" "$work/symbols" || status=1
done
[ $status -eq 0 ] || exit 1
echo "PASS: every external name of the ${#libraries[@]} libraries is declared by the headers or the libraries' own"
