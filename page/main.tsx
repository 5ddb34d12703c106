import { render } from 'preact';
import './styles/app.css';
import { App } from './ui/App.tsx';
import { stylesheetsLoaded } from './ui/stylesheetsLoaded.ts';

// Mounted once, for the life of the page, with its styles in place.
void stylesheetsLoaded(document).then(() => render(<App />, document.getElementById('root')!));
