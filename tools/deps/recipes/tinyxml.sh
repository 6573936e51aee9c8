# TinyXML 2.6 (STL string API, as Debian builds it).
src=$(fetch_source tinyxml)
cd "$src"
for f in tinyxml tinystr tinyxmlerror tinyxmlparser; do
    "$CXX" -O2 -DTIXML_USE_STL -c $f.cpp -o $f.o
done
"$AR" rcs libtinyxml.a tinyxml.o tinystr.o tinyxmlerror.o tinyxmlparser.o
install -m644 libtinyxml.a "$PREFIX/lib/"
install -m644 tinyxml.h tinystr.h "$PREFIX/include/"
