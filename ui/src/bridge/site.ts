import product from "../../../config/product.json";

/** The product's web site, used for browser sign-in when no address is given. */
export const DEFAULT_SITE_URL: string = product.siteUrl;
