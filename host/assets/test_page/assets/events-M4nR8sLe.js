export const greeting = 'a page of three files for the host unit tests';
