# Makes the static site from the linked program and the page's own files, run with cmake -P
# after every link:
#
#   cmake -DPROGRAM=<folder of mag.js and mag.wasm> -DISSUE_FILE=<the packed issue file>
#         -DSEARCH_FILE=<the archive's pages.json> -DPAGE=<web/> -DICONS=<folder of the icons>
#         -DSITE=<site/> -P make_site.cmake
#
# Every file but the page itself and its service worker goes out under a name with the first
# 16 hex digits of its SHA-256, NAME.<hash>.EXT: a file so named never changes, so a server may
# cache it for good, and a page of one build can never load a file of another. The page is
# told each file's name, size and hash, and checks what it loads against them; the service
# worker is told the build (a hash over all the files) and keeps each build's files apart.

cmake_minimum_required(VERSION 3.21)

foreach(variable IN ITEMS PROGRAM ISSUE_FILE SEARCH_FILE PAGE ICONS SITE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "make_site.cmake: -D${variable}=... is missing")
    endif()
endforeach()

file(MAKE_DIRECTORY ${SITE})
set(kept index.html sw.js)
set(build_text "")

# Copies `source` into the site as `name` with its hash in the name; sets <var>_URL, <var>_BYTES
# and <var>_SHA256.
function(hashed_copy var name source)
    file(SHA256 ${source} sha256)
    file(SIZE ${source} bytes)
    string(SUBSTRING ${sha256} 0 16 short)
    string(REGEX REPLACE "^([^.]+)\\.(.+)$" "\\1.${short}.\\2" url ${name})
    file(COPY_FILE ${source} ${SITE}/${url} ONLY_IF_DIFFERENT)
    set(${var}_URL ${url} PARENT_SCOPE)
    set(${var}_BYTES ${bytes} PARENT_SCOPE)
    set(${var}_SHA256 ${sha256} PARENT_SCOPE)
    set(kept ${kept} ${url} PARENT_SCOPE)
    set(build_text "${build_text}${url}\n" PARENT_SCOPE)
endfunction()

hashed_copy(PROGRAM_JS mag.js ${PROGRAM}/mag.js)
hashed_copy(PROGRAM_WASM mag.wasm ${PROGRAM}/mag.wasm)
hashed_copy(ISSUE_FILE issue.data ${ISSUE_FILE})
hashed_copy(PAGE_CSS page.css ${PAGE}/page.css)
hashed_copy(PAGE_JS page.js ${PAGE}/page.js)
hashed_copy(TEXT_LAYER_JS text_layer.js ${PAGE}/text_layer.js)
hashed_copy(SEARCH_JS search.js ${PAGE}/search.js)
hashed_copy(ICON_32 icon-32.png ${ICONS}/icon-32.png)
hashed_copy(ICON_192 icon-192.png ${ICONS}/icon-192.png)
hashed_copy(ICON_512 icon-512.png ${ICONS}/icon-512.png)
# The manifest names the icons, so it is made, then hashed, after them.
configure_file(${PAGE}/manifest.webmanifest ${SITE}/manifest.webmanifest.made @ONLY)
hashed_copy(MANIFEST manifest.webmanifest ${SITE}/manifest.webmanifest.made)
file(REMOVE ${SITE}/manifest.webmanifest.made)

string(SHA256 build_sha256 "${build_text}")
string(SUBSTRING ${build_sha256} 0 16 BUILD)
# The search's texts, asked for only when the search first opens: the service worker keeps them
# then, and not with the rest, which every first visit loads.
hashed_copy(SEARCH_TEXTS pages.json ${SEARCH_FILE})
# What the service worker keeps for reading offline: the page and every file it loads.
set(OFFLINE_FILES "")
foreach(url IN LISTS kept)
    if(NOT url STREQUAL "sw.js" AND NOT url STREQUAL "${SEARCH_TEXTS_URL}")
        string(APPEND OFFLINE_FILES "  '${url}',\n")
    endif()
endforeach()
configure_file(${PAGE}/index.html ${SITE}/index.html @ONLY)
configure_file(${PAGE}/sw.js ${SITE}/sw.js @ONLY)

# Files of earlier builds go: the site holds one build (and the archive edition's folder).
file(GLOB present LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
foreach(file IN LISTS present)
    if(NOT file IN_LIST kept)
        file(REMOVE ${SITE}/${file})
    endif()
endforeach()
