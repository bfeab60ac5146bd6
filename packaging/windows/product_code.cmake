# The codes by which Windows Installer knows Vireldon. The UpgradeCode is the
# same for every version, so that a version finds the others: a newer one
# replaces an older one, and an older one is refused. The ProductCode and the
# package code are made from the version alone (name-based UUIDs under the
# UpgradeCode), so that every build of one version is one product: installed
# again, it repairs the installation rather than adding a second one.
set(VIRELDON_UPGRADE_CODE 5B0F2C1E-7A43-4C2B-9D1E-3F6A8B2C4D10)

# Sets `out_product` and `out_package` to the ProductCode and the package code
# of `version`.
function(vireldon_installer_codes version out_product out_package)
  string(UUID product NAMESPACE ${VIRELDON_UPGRADE_CODE} NAME "product ${version}"
         TYPE SHA1 UPPER)
  string(UUID package NAMESPACE ${VIRELDON_UPGRADE_CODE} NAME "package ${version}"
         TYPE SHA1 UPPER)
  set(${out_product} ${product} PARENT_SCOPE)
  set(${out_package} ${package} PARENT_SCOPE)
endfunction()
