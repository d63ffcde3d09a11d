# Copies a built code module into the content folder with its SHA-256 beside it ("<hex>  <file name>"),
# which the demo's launcher checks before the module is loaded.
get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(name ${OUT} NAME)
file(MAKE_DIRECTORY ${dir})
file(COPY_FILE ${MODULE} ${OUT})
file(SHA256 ${OUT} hash)
file(WRITE ${OUT}.sha256 "${hash}  ${name}\n")
